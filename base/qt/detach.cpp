// The detached-task exception hook and its default.
#include "base/qt/detach.h"

#include "base/log_category.h"

#include <mutex>
#include <string>

namespace orvane::base {
namespace {

constexpr LogCategory kAsyncLog("async");

std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

void logDetachedException(std::exception_ptr error) {
    kAsyncLog.error() << "detached task failed: " << describe(error);
}

// The process-wide hook (see detach.h); guarded by hookMutex.
constinit std::mutex hookMutex;
DetachedExceptionHook currentHook;

}  // namespace

DetachedExceptionHook setDetachedExceptionHook(DetachedExceptionHook hook) {
    const std::lock_guard lock(hookMutex);
    return std::exchange(currentHook, std::move(hook));
}

void reportDetachedException(std::exception_ptr error) {
    DetachedExceptionHook hook;
    {
        const std::lock_guard lock(hookMutex);
        hook = currentHook;
    }
    if (!hook) {
        logDetachedException(error);
        return;
    }
    try {
        hook(error);
    } catch (...) {
        logDetachedException(error);
        kAsyncLog.error() << "the detached-task exception hook threw: " << describe(std::current_exception());
    }
}

}  // namespace orvane::base
