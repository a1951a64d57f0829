// Replacing the detached-task exception hook while another thread runs it.
#include "base/qt/detach.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>

namespace orvane::base {
namespace {

std::exception_ptr failure(const char* message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

// What a hook refers to and its owner destroys once the hook is replaced, as
// the crash reporter is destroyed after its hooks.
struct HookTarget {
    int captures = 0;
};

// The worker's hook runs on until it has seen the replacement in force (by
// reporting to whichever hook is current), then touches its target. Whoever
// replaces the hook may destroy the target once the replacement returns, so
// that return must wait for the running call: otherwise the target is read
// here and written on the worker with nothing ordering the two (a data race
// under TSan, and a use after free once the owner deletes it).
TEST(DetachedExceptionHook, ReplacingItWaitsForCallsStillRunningOnOtherThreads) {
    auto target = std::make_unique<HookTarget>();
    std::latch entered(1);
    std::atomic<bool> replacementSeen{false};
    bool probing = false;  // the worker's alone

    const DetachedExceptionHook previous =
        setDetachedExceptionHook([&entered, &replacementSeen, &probing, raw = target.get()](std::exception_ptr) {
            if (probing) return;  // a probe that still reached this hook
            probing = true;
            entered.count_down();
            while (!replacementSeen.load()) reportDetachedException(failure("probe"));
            ++raw->captures;
        });
    std::thread worker([] { reportDetachedException(failure("worker task broke")); });
    entered.wait();

    setDetachedExceptionHook([&replacementSeen](std::exception_ptr) { replacementSeen.store(true); });
    const int captures = target->captures;
    target.reset();

    worker.join();
    setDetachedExceptionHook(previous);
    EXPECT_EQ(captures, 1);
}

// A hook may put another in its own place; waiting for every call of the old
// hook would then wait for itself.
TEST(DetachedExceptionHook, AHookMayReplaceItselfWhileRunning) {
    int replacementCalls = 0;
    const DetachedExceptionHook replacement = [&replacementCalls](std::exception_ptr) { ++replacementCalls; };
    const DetachedExceptionHook previous = setDetachedExceptionHook(
        [&replacement](std::exception_ptr) { setDetachedExceptionHook(replacement); });

    reportDetachedException(failure("first"));
    reportDetachedException(failure("second"));

    setDetachedExceptionHook(previous);
    EXPECT_EQ(replacementCalls, 1);
}

}  // namespace
}  // namespace orvane::base
