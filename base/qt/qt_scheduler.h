// The production Scheduler: Qt timers on the event loop of the thread that
// creates it.
#pragma once

#include "base/scheduler.h"

namespace orvane::base {

// Each timer is a precise QTimer owned by its handle, so destroying the handle
// deletes the timer and nothing can fire afterwards.
//
// Thread use: create it on a thread that runs a Qt event loop (normally the
// main thread); schedule, cancel and destroy handles only there; callbacks run
// there.
class QtScheduler final : public Scheduler {
public:
    // `clock` is what clock() reports; it must outlive the scheduler.
    explicit QtScheduler(const Clock& clock);

    const Clock& clock() const override { return clock_; }
    TimerHandle scheduleOnce(Microseconds delay, Callback callback) override;
    TimerHandle scheduleRepeating(Microseconds interval, Callback callback) override;

private:
    const Clock& clock_;
};

}  // namespace orvane::base
