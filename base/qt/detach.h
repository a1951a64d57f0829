// Starting a coroutine nobody awaits, without losing what it throws.
#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>

namespace orvane::base {

// Receives every exception that escapes a detached task.
using DetachedExceptionHook = std::function<void(std::exception_ptr)>;

// Replaces the process-wide hook and returns the previous one; an empty hook
// restores the default, which logs the exception as an error (category
// "async"). Crash capture installs its own at start-up. This hook is the one
// piece of global mutable state here besides the process-wide Logger.
//
// Returns only once no other thread is still running the replaced hook, so
// what that hook refers to may be destroyed right after. A hook may replace
// the hook itself, but must never wait for a thread that might be replacing
// it: that thread waits for the hook in turn.
//
// Thread use: any thread; hooks run on the thread whose task failed.
DetachedExceptionHook setDetachedExceptionHook(DetachedExceptionHook hook);

// Hands `error` to the current hook. A hook that throws is ignored (logged).
void reportDetachedException(std::exception_ptr error);

// Installs a hook for as long as it lives, then restores the previous one.
class ScopedDetachedExceptionHook {
public:
    explicit ScopedDetachedExceptionHook(DetachedExceptionHook hook)
        : previous_(setDetachedExceptionHook(std::move(hook))) {}
    ~ScopedDetachedExceptionHook() { setDetachedExceptionHook(std::move(previous_)); }
    ScopedDetachedExceptionHook(const ScopedDetachedExceptionHook&) = delete;
    ScopedDetachedExceptionHook& operator=(const ScopedDetachedExceptionHook&) = delete;

private:
    DetachedExceptionHook previous_;
};

namespace detail {

template <typename T>
QCoro::Task<> awaitAndReport(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportDetachedException(std::current_exception());
    }
}

}  // namespace detail

// Lets `task` run to its end unawaited; an exception it throws goes to the
// hook. The task keeps running after its owner is gone: guard what it touches.
template <typename T>
void detach(QCoro::Task<T>&& task) {
    detail::awaitAndReport(std::move(task));
}

}  // namespace orvane::base
