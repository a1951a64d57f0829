// A clock that only moves when a test moves it.
#pragma once

#include "base/clock.h"

#include <atomic>
#include <cstdint>

namespace orvane::base {

// Wall and steady time start at the given points and advance together. With a
// VirtualScheduler attached, advance through the scheduler so due timers fire.
//
// Thread use: the test's thread moves it; any thread may read it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Instant wallStart = Instant::parseIso8601("2026-03-01T00:00:00Z").value());

    Instant now() const override;
    SteadyTime steadyNow() const override;

    // Moves both clocks forward; a negative step throws std::invalid_argument.
    void advanceBy(Microseconds step);

    // Moves both clocks so that steady time reads `target`; earlier targets
    // throw std::invalid_argument (steady time never goes back).
    void advanceTo(SteadyTime target);

    // Sets the wall clock alone, as when the user changes the system time.
    void setWallTime(Instant wall);

private:
    std::atomic<std::int64_t> wallMicros_;
    std::atomic<std::int64_t> steadyMicros_{0};
};

}  // namespace orvane::base
