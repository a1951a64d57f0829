// The host program: hands a second start's URLs to the running instance, or
// starts the delegate (native crash reporter first), the main window with
// its bridge and the library, and the event loop.
#include "app/services/crash/crash_capturing_application.h"
#include "macos/Runner/host_process.h"
#include "macos/Runner/launch_url_forwarder.h"
#include "macos/Runner/started_line.h"
#include "macos/Runner/termination_signals.h"
#include "platform/prefs/preferences_root.h"

#include <QApplication>

#include <iostream>

namespace {

using namespace orvane;

// The arguments after the program's name that are URLs (the desktop entry
// passes them as %U).
std::vector<std::string> urlArguments(int argc, char** argv) {
    std::vector<std::string> urls;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument.find("://") != std::string_view::npos) urls.emplace_back(argument);
    }
    return urls;
}

// The library's crash capture also catches what escapes an event handler.
host::LibraryStarter libraryStarter(app::CrashCapturingApplication<QApplication>& application) {
    // The starter keeps a reference to the application, so the application must outlive every call
    // of it; main declares it before the host for that reason.
    return [&application](app::HostServices services) {
        app::EntryOptions options;
        options.startedHome = app::StartedHome::voiceTypingHome;
        options.initializeCrashReporter = [&application](base::Scheduler& scheduler) {
            auto reporter = app::CrashReporter::initialize(scheduler, app::defaultCrashCaptureSettings());
            // The application gets a plain pointer while the reporter itself is returned to the
            // library's start. The pointer therefore has to be cleared before the reporter goes,
            // which main does after the event loop.
            application.setCrashReporter(reporter.get());
            return reporter;
        };
        return app::runMain(services, std::move(options));
    };
}

}  // namespace

int main(int argc, char** argv) {
    app::CrashCapturingApplication<QApplication> application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setQuitOnLastWindowClosed(host::AppDelegate::applicationShouldTerminateAfterLastWindowClosed());

    const auto preferencesRoot = prefs::preferencesRootOfThisProcess();
    if (!preferencesRoot) {
        std::cerr << "Orvane: no home folder for the preferences" << std::endl;
        return 1;
    }
    const std::vector<std::string> urls = urlArguments(argc, argv);
    const std::filesystem::path socket = host::launchSocketPath(*preferencesRoot);
    // This comes before the host is built, so a second start ends with 0 and never makes a window.
    // It is called with an empty list too, because an empty list is also a message: the listener
    // below takes it as a reopen.
    if (host::forwardToRunningInstance(socket, urls)) return 0;

    host::HostProcess host({.preferencesRoot = *preferencesRoot,
                            .home = qEnvironmentVariable("HOME").toStdString(),
                            .audioInputFile = qEnvironmentVariable(host::kAudioInputFileVariable).toStdString(),
                            .startLibrary = libraryStarter(application),
                            .startNativeReporter = host::threadedNativeReporter()});
    std::cout << host::startedLine(host.systemInfo().bundle()) << std::endl;
    host.showMainWindow();
    host::AppDelegate& delegate = host.delegate();

    // The callback holds a reference to the delegate it gets from the host. The listener is
    // declared after the host and so is destroyed first.
    host::LaunchUrlListener listener(host.scheduler(), [&delegate](std::vector<std::string> received) {
        if (received.empty()) {
            (void)delegate.applicationShouldHandleReopen();
        } else {
            delegate.openUrls(received);
        }
    });
    // A failure to listen is printed and the start goes on; this instance then runs without
    // receiving later starts.
    if (const auto failure = listener.listen(socket)) std::cerr << "Orvane: " << *failure << std::endl;
    // The URLs of this start take the same path as forwarded ones, after the window has been
    // shown.
    if (!urls.empty()) delegate.openUrls(urls);

    // The named object lives until main returns, so it covers the whole event loop. Quitting makes
    // exec return, and the steps after it still run.
    const host::TerminationSignals terminationSignals([] { QCoreApplication::quit(); });
    const int status = QApplication::exec();
    // Cleared while the host still exists, since locals are destroyed only after the return.
    application.setCrashReporter(nullptr);
    return status;
}
