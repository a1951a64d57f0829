// The host as this system runs it: the platform's stand-ins, the native
// components, the delegate and the main window with its library. The
// program and the road tests build the same object, so a road tested here is
// the road a user takes.
#pragma once

#include "macos/Runner/app_delegate.h"
#include "macos/Runner/host_microphone.h"
#include "macos/Runner/main_flutter_window.h"

#include <filesystem>
#include <memory>
#include <string>

namespace orvane::host {

// Threads: main thread only. Needs a QApplication.
class HostProcess {
public:
    struct Options {
        std::filesystem::path preferencesRoot;  // where the preference domains live
        std::string home;                       // the user's home (installed input methods, caches)
        std::string audioInputFile;             // a speech file played as the only microphone; empty: the system's
        LibraryStarter startLibrary;
        NativeReporterStarter startNativeReporter;
        // Sees what crosses the channels between the bridge and the library (tests only).
        channels::MessengerLink::Observer observeChannels;
    };

    explicit HostProcess(Options options);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Builds the window with its bridge and library, and shows it.
    void showMainWindow();

    AppDelegate& delegate();
    MainFlutterWindow& window();
    base::Scheduler& scheduler();
    const HostMicrophone& microphone() const;
    const system_info::SystemInfo& systemInfo() const;

private:
    struct Services;
    std::unique_ptr<Services> services_;
};

}  // namespace orvane::host
