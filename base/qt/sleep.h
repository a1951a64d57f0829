// Suspending a coroutine for a while on a Scheduler's time.
#pragma once

#include "base/scheduler.h"

#include <QCoro/QCoroTask>

namespace orvane::base {

// Resumes after `delay` on `scheduler` (virtual time in tests). Destroying the
// scheduler first leaves the coroutine suspended for good: keep it alive.
//
// Thread use: the scheduler's thread.
QCoro::Task<> sleepFor(Scheduler& scheduler, Microseconds delay);

}  // namespace orvane::base
