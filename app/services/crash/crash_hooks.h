// The process's error hooks routed to crash capture: exceptions escaping
// detached tasks, and std::terminate.
#pragma once

#include "base/qt/detach.h"

#include <exception>
#include <memory>
#include <mutex>

namespace orvane::app {

class CrashReporter;

// Installed while it lives; the previous hooks are kept, called after each
// capture and restored on destruction. At most one exists at a time (the
// terminate handler is a plain function and finds the reporter through the
// one process-wide pointer this installs).
//
// Destruction waits for a capture still running on another thread (see
// setDetachedExceptionHook), so the reporter may go right after its hooks.
//
// Thread use: create and destroy on the main thread; the hooks run on
// whichever thread failed.
class CrashHooks {
public:
    explicit CrashHooks(CrashReporter& reporter);
    ~CrashHooks();
    CrashHooks(const CrashHooks&) = delete;
    CrashHooks& operator=(const CrashHooks&) = delete;

private:
    // The hook this one chains to. A detached task may fail on another thread
    // the moment the new hook is live, before the old one is known: the hook
    // reads it under the lock the constructor holds until it is stored.
    struct DetachedChain {
        std::mutex lock;
        base::DetachedExceptionHook previous;
    };
    std::shared_ptr<DetachedChain> detachedChain_ = std::make_shared<DetachedChain>();
    std::terminate_handler previousTerminate_;
};

}  // namespace orvane::app
