// The process's error hooks routed to crash capture: exceptions escaping
// detached tasks, and std::terminate.
#pragma once

#include "base/qt/detach.h"

#include <exception>

namespace orvane::app {

class CrashReporter;

// Installed while it lives; the previous hooks are kept, called after each
// capture and restored on destruction. At most one exists at a time (the
// terminate handler is a plain function and finds the reporter through the
// one process-wide pointer this installs).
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
    base::DetachedExceptionHook previousDetachedHook_;
    std::terminate_handler previousTerminate_;
};

}  // namespace orvane::app
