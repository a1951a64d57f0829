// Chaining crash capture into the detached-task hook and std::terminate.
#include "app/services/crash/crash_hooks.h"

#include "app/services/crash/crash_reporter.h"
#include "app/services/crash/exception_trace.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace orvane::app {
namespace {

// std::set_terminate takes a plain function, so the handler needs these two
// process-wide values; CrashHooks sets and clears them.
std::atomic<CrashReporter*> terminateReporter{nullptr};
std::atomic<std::terminate_handler> terminateFallback{nullptr};
// Held while the handler uses the reporter and while CrashHooks takes it
// away, so that a capture never outlives its reporter. Recursive: a failure
// inside the capture terminates again on the same thread.
std::recursive_mutex terminateCapture;

void recordTermination() {
    const std::lock_guard capturing(terminateCapture);
    CrashReporter* reporter = terminateReporter.load();
    if (reporter == nullptr) return;
    if (const std::exception_ptr error = std::current_exception()) {
        reporter->record(error);
    } else {
        reporter->record("std::terminate", currentStackTrace());
    }
}

[[noreturn]] void captureThenTerminate() {
    recordTermination();
    if (const std::terminate_handler previous = terminateFallback.load()) previous();
    std::abort();
}

}  // namespace

CrashHooks::CrashHooks(CrashReporter& reporter) {
    CrashReporter* expected = nullptr;
    if (!terminateReporter.compare_exchange_strong(expected, &reporter)) {
        throw std::logic_error("crash hooks are already installed");
    }
    {
        const std::lock_guard installing(detachedChain_->lock);
        detachedChain_->previous =
            base::setDetachedExceptionHook([chain = detachedChain_, &reporter](std::exception_ptr error) {
                reporter.capture(error);
                base::DetachedExceptionHook previous;
                {
                    const std::lock_guard reading(chain->lock);
                    previous = chain->previous;
                }
                if (previous) previous(error);
            });
    }
    previousTerminate_ = std::set_terminate(captureThenTerminate);
    terminateFallback.store(previousTerminate_);
}

CrashHooks::~CrashHooks() {
    std::set_terminate(previousTerminate_);
    terminateFallback.store(nullptr);
    base::DetachedExceptionHook previous;
    {
        const std::lock_guard reading(detachedChain_->lock);
        previous = detachedChain_->previous;
    }
    base::setDetachedExceptionHook(std::move(previous));
    const std::lock_guard removing(terminateCapture);
    terminateReporter.store(nullptr);
}

}  // namespace orvane::app
