// The one source of "now": wall time for what people and servers see, steady
// time for measuring intervals. Collaborators receive a Clock; nothing else in
// the system reads the time.
#pragma once

#include "base/instant.h"

#include <chrono>

namespace orvane::base {

// Monotonic time: only differences mean something. Unaffected by changes of
// the wall clock.
using SteadyTime = std::chrono::time_point<std::chrono::steady_clock, Microseconds>;

// Thread use: implementations may be read from any thread.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall time (UTC). May jump when the system time is changed.
    virtual Instant now() const = 0;

    // Monotonic time for time-outs, intervals and latency figures.
    virtual SteadyTime steadyNow() const = 0;
};

}  // namespace orvane::base
