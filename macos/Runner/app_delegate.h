// The program's delegate: starts the native crash reporter first, answers
// reopening and URL opening, and keeps the pending launch action.
#pragma once

#include "base/lifetime_guard.h"
#include "base/main_thread_poster.h"
#include "macos/Runner/launch_intent.h"
#include "shared/crash/apple_crash_reporter.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::host {

class MainFlutterWindow;

// Whatever keeps the native reporter running; destroying it stops it.
class NativeReporter {
public:
    virtual ~NativeReporter() = default;
};

using NativeReporterStarter = std::function<std::unique_ptr<NativeReporter>(const crash::CrashReporterStart&)>;

// The program's reporter: on a thread of its own (crash_reporter_thread.h).
NativeReporterStarter threadedNativeReporter();

// Threads: main thread only.
class AppDelegate {
public:
    struct Collaborators {
        NativeReporterStarter startNativeReporter;
        base::MainThreadPoster& mainThread;
        workspace::Workspace& workspace;
    };

    // Starts the native reporter with nothing overridden, before anything else.
    explicit AppDelegate(Collaborators collaborators);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void setMainWindow(MainFlutterWindow* window) { mainWindow_ = window; }
    MainFlutterWindow* mainWindow() const;

    // Closing the last window does not quit: the status-bar item stays.
    static constexpr bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
    static constexpr bool applicationSupportsSecureRestorableState() { return true; }

    // Shows the main window; true also when there is none.
    bool applicationShouldHandleReopen();

    // Queues "settings" for the first orvane://settings URL, brings the
    // window forward, and after the event loop turns tells the library to
    // drain (when the window and its bridge are there by then).
    void openUrls(const std::vector<std::string>& urls);

    LaunchActionQueue& launchActions() { return launchActions_; }

private:
    void showMainWindow();

    std::unique_ptr<NativeReporter> nativeReporter_;
    base::MainThreadPoster& mainThread_;
    workspace::Workspace& workspace_;
    LaunchActionQueue launchActions_;
    QPointer<MainFlutterWindow> mainWindow_;
    base::LifetimeGuard lifetime_;  // last
};

// True for a URL whose scheme is exactly "orvane" and whose host is exactly "settings".
bool isSettingsLaunchUrl(std::string_view url);

}  // namespace orvane::host
