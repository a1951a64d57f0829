// The calling thread's own processor time: for the rare sanity bound on
// work a test does, which a busy machine's wall clock would stretch.
#pragma once

#include <chrono>

namespace orvane::testing {

// Since the thread started (CLOCK_THREAD_CPUTIME_ID).
std::chrono::nanoseconds threadCpuTime();

}  // namespace orvane::testing
