// The detached-task exception hook and its default.
#include "base/qt/detach.h"

#include "base/log_category.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// The hook in force and the threads running it at this moment, so that
// replacing it can wait for them: whatever a hook refers to may be destroyed
// as soon as the replacement returns (the crash reporter goes right after its
// hooks are removed).
struct InstalledHook {
    DetachedExceptionHook call;
    std::vector<std::thread::id> runningOn;  // one entry per running call; guarded by HookSlot::lock
};

// The process-wide hook (see detach.h).
struct HookSlot {
    std::mutex lock;
    std::condition_variable callFinished;
    std::shared_ptr<InstalledHook> current;  // null: the default
};

HookSlot hookSlot;

// Counts one running call of `hook` on this thread while it lives.
class RunningCall {
public:
    explicit RunningCall(std::shared_ptr<InstalledHook> hook) : hook_(std::move(hook)) {}
    ~RunningCall() {
        {
            const std::lock_guard lock(hookSlot.lock);
            auto& running = hook_->runningOn;
            running.erase(std::find(running.begin(), running.end(), std::this_thread::get_id()));
        }
        hookSlot.callFinished.notify_all();
    }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

    const DetachedExceptionHook& hook() const { return hook_->call; }

private:
    std::shared_ptr<InstalledHook> hook_;
};

// Null when the default is in force; the caller's thread is then counted as
// running the current hook until the result is gone.
std::optional<RunningCall> startCallOfCurrentHook() {
    const std::lock_guard lock(hookSlot.lock);
    if (!hookSlot.current) return std::nullopt;
    hookSlot.current->runningOn.push_back(std::this_thread::get_id());
    return std::optional<RunningCall>(std::in_place, hookSlot.current);
}

// Calls on this thread are not waited for: they are further up this very
// stack (a hook that replaces the hook) and cannot finish first.
bool onlyThisThreadRuns(const InstalledHook& hook) {
    const auto self = std::this_thread::get_id();
    return std::all_of(hook.runningOn.begin(), hook.runningOn.end(), [self](auto id) { return id == self; });
}

}  // namespace

DetachedExceptionHook setDetachedExceptionHook(DetachedExceptionHook hook) {
    std::unique_lock lock(hookSlot.lock);
    std::shared_ptr<InstalledHook> replaced = std::exchange(
        hookSlot.current, hook ? std::make_shared<InstalledHook>(InstalledHook{std::move(hook), {}}) : nullptr);
    if (!replaced) return {};
    hookSlot.callFinished.wait(lock, [&replaced] { return onlyThisThreadRuns(*replaced); });
    // A copy: a call further up this thread's stack may still be inside it.
    return replaced->call;
}

void reportDetachedException(std::exception_ptr error) {
    const std::optional<RunningCall> call = startCallOfCurrentHook();
    if (!call) {
        logDetachedException(error);
        return;
    }
    try {
        call->hook()(error);
    } catch (...) {
        logDetachedException(error);
        kAsyncLog.error() << "the detached-task exception hook threw: " << describe(std::current_exception());
    }
}

}  // namespace orvane::base
