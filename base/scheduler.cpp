// Argument checks shared by every Scheduler.
#include "base/scheduler.h"

#include <stdexcept>
#include <string>

namespace orvane::base {

Microseconds Scheduler::checkedDelay(Microseconds delay) {
    if (delay > kLongestDelay) {
        throw std::invalid_argument("timer delay too long: " + std::to_string(delay.count()) + " us");
    }
    return delay.count() < 0 ? Microseconds(0) : delay;
}

Microseconds Scheduler::checkedInterval(Microseconds interval) {
    if (interval.count() <= 0) {
        throw std::invalid_argument("repeating timer needs a positive interval, got " +
                                    std::to_string(interval.count()) + " us");
    }
    return checkedDelay(interval);
}

}  // namespace orvane::base
