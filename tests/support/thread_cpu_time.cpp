/*
 * Reads the calling thread's CPU clock and joins its seconds and nanoseconds into one duration.
 */
#include "tests/support/thread_cpu_time.h"

#include <ctime>

namespace orvane::testing {

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace orvane::testing
