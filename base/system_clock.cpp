// SystemClock: std::chrono's system and steady clocks.
#include "base/system_clock.h"

namespace orvane::base {

Instant SystemClock::now() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // The platform's clock may tick finer than a microsecond; duration_cast drops the rest,
    // truncating toward zero, because an Instant is built from whole microseconds.
    return Instant::fromMicrosecondsSinceEpoch(std::chrono::duration_cast<Microseconds>(sinceEpoch).count());
}

SteadyTime SystemClock::steadyNow() const {
    return std::chrono::time_point_cast<Microseconds>(std::chrono::steady_clock::now());
}

}  // namespace orvane::base
