// VirtualClock: hand-moved wall and steady time.
#include "base/virtual_clock.h"

#include <stdexcept>

namespace orvane::base {

VirtualClock::VirtualClock(Instant wallStart) : wallMicros_(wallStart.microsecondsSinceEpoch()) {}

Instant VirtualClock::now() const { return Instant::fromMicrosecondsSinceEpoch(wallMicros_.load()); }

SteadyTime VirtualClock::steadyNow() const { return SteadyTime(Microseconds(steadyMicros_.load())); }

void VirtualClock::advanceBy(Microseconds step) {
    if (step.count() < 0) throw std::invalid_argument("virtual time cannot move backwards");
    // Each clock is atomic by itself, not as a pair: a reader between these two lines sees the new
    // steady time with the old wall time.
    steadyMicros_ += step.count();
    wallMicros_ += step.count();
}

void VirtualClock::advanceTo(SteadyTime target) { advanceBy(target - steadyNow()); }

// Steady time stays put, so VirtualScheduler's timers, which are keyed on it, keep their due
// times.
void VirtualClock::setWallTime(Instant wall) { wallMicros_ = wall.microsecondsSinceEpoch(); }

}  // namespace orvane::base
