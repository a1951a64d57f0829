// sleepFor: a one-shot timer that settles a promise.
#include "base/qt/sleep.h"

#include "base/qt/shared_promise.h"

namespace orvane::base {

QCoro::Task<> sleepFor(Scheduler& scheduler, Microseconds delay) {
    SharedPromise<> woken;
    // Both live in this frame; the timer goes before the promise it points at.
    const TimerHandle timer = scheduler.scheduleOnce(delay, [&woken] { woken.setValue(); });
    co_await woken.wait();
}

}  // namespace orvane::base
