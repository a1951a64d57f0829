// A Scheduler on virtual time: timers fire only when a test advances it.
#pragma once

#include "base/scheduler.h"
#include "base/virtual_clock.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace orvane::base {

// Advancing fires every timer that falls due, in order of due time and, for
// equal times, in the order they were scheduled (a repeating timer counts as
// scheduled again each time it fires). Timers that callbacks schedule take
// part in the same advance when they fall due within it. While a callback
// runs, the clock shows that timer's due time; after the advance it shows the
// target. A repeating timer's next due time is its previous one plus the
// interval, so it never drifts.
//
// Thread use: one thread (the test's) for everything, including the clock's
// movement; other threads may only read the clock.
class VirtualScheduler final : public Scheduler {
public:
    explicit VirtualScheduler(VirtualClock& clock);
    ~VirtualScheduler() override;
    VirtualScheduler(const VirtualScheduler&) = delete;
    VirtualScheduler& operator=(const VirtualScheduler&) = delete;

    const Clock& clock() const override { return clock_; }
    TimerHandle scheduleOnce(Microseconds delay, Callback callback) override;
    TimerHandle scheduleRepeating(Microseconds interval, Callback callback) override;

    // Moves time forward by `step`, firing what falls due on the way. Calling
    // either from inside a callback throws std::logic_error.
    void advanceBy(Microseconds step);
    void advanceTo(SteadyTime target);

    // Fires what is due at the current time (timers of zero delay).
    void runDue() { advanceTo(clock_.steadyNow()); }

    // When the next live timer falls due, if any.
    std::optional<SteadyTime> nextDueTime();

    // Live timers still waiting to fire.
    std::size_t pendingCount() const;

    struct Entry;

private:
    using Key = std::pair<SteadyTime, std::uint64_t>;

    TimerHandle add(Microseconds delay, Microseconds interval, Callback callback);
    void dropCancelledAtFront();

    VirtualClock& clock_;
    std::map<Key, std::shared_ptr<Entry>> queue_;  // by due time, then scheduling order
    std::uint64_t nextSequence_ = 0;
    bool advancing_ = false;  // guards against advancing from inside a callback
};

}  // namespace orvane::base
