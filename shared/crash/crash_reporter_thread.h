// Runs the native crash reporter on a thread of its own for the life of a
// program.
//
// Why a thread: a pass reads reports of up to 16 MB, parses them and may wait
// up to 20 s on an upload; on the input method's main thread that would stall
// typing. The thread runs its own Qt event loop, which holds the reporter's
// timers (a QtScheduler), its network access and every pass, so passes of one
// process are strictly serial.
#pragma once

#include "shared/crash/apple_crash_reporter.h"

#include <QThread>

#include <future>
#include <memory>

namespace orvane::crash {

// The environment of a program: the built-in service origin, the user's
// application data folder (one for both programs, never a per-program one),
// the home folder and the program's own folder for "crash-api-base-url.txt".
// Needs the application object.
CrashReporterEnvironment programCrashEnvironment();

// Thread use: create and destroy on the main thread, after the application
// object exists. The constructor returns once the reporter has started (its
// folder and installation identifier are settled); the destructor stops the
// reporter, aborting an upload in flight, and joins the thread. The reporter
// is made, run and destroyed on the thread, inside its event loop's life.
class CrashReporterThread {
public:
    explicit CrashReporterThread(CrashReporterStart options = {},
                                 CrashReporterEnvironment environment = programCrashEnvironment());
    ~CrashReporterThread();
    CrashReporterThread(const CrashReporterThread&) = delete;
    CrashReporterThread& operator=(const CrashReporterThread&) = delete;

    // Whether start() found or made its queue folder.
    bool isRunning() const { return running_; }

private:
    struct Worker;

    std::promise<void> stopped_;     // set by the thread once its reporter is gone
    std::unique_ptr<QThread> thread_;
    bool running_ = false;
};

}  // namespace orvane::crash
