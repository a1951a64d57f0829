// The machine's clocks behind the Clock interface.
#pragma once

#include "base/clock.h"

namespace orvane::base {

// Thread use: any thread.
class SystemClock final : public Clock {
public:
    Instant now() const override;
    SteadyTime steadyNow() const override;
};

}  // namespace orvane::base
