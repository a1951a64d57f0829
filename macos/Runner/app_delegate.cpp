// The delegate's start-up, reopening and URL opening.
#include "macos/Runner/app_delegate.h"

#include "macos/Runner/main_flutter_window.h"
#include "shared/crash/crash_reporter_thread.h"

#include <QString>
#include <QUrl>

namespace orvane::host {
namespace {

// Starts the native crash reporter while the delegate is being built, and brings the main window
// forward when the program is reopened or handed URLs. A settings URL also queues a launch action
// before the window is shown. A task posted to the main thread then tells the window's bridge to
// drain.
class ThreadedNativeReporter final : public NativeReporter {
public:
    explicit ThreadedNativeReporter(const crash::CrashReporterStart& start) : thread_(start) {}

private:
    crash::CrashReporterThread thread_;
};

}  // namespace

NativeReporterStarter threadedNativeReporter() {
    return [](const crash::CrashReporterStart& start) -> std::unique_ptr<NativeReporter> {
        return std::make_unique<ThreadedNativeReporter>(start);
    };
}

// Compared as written: a URL parser would lower-case the scheme and host,
// and only exactly "orvane" and "settings" count.
bool isSettingsLaunchUrl(std::string_view url) {
    constexpr std::string_view kPrefix = "orvane://";
    if (!url.starts_with(kPrefix) || !QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))).isValid()) {
        return false;
    }
    std::string_view authority = url.substr(kPrefix.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    return authority.substr(0, authority.find(':')) == kSettingsLaunchAction;
}

// An empty starter leaves the program without a reporter. nativeReporter_ is the first member, so
// it is initialized before the others.
AppDelegate::AppDelegate(Collaborators collaborators)
    : nativeReporter_(collaborators.startNativeReporter ? collaborators.startNativeReporter(crash::CrashReporterStart{})
                                                        : nullptr),
      mainThread_(collaborators.mainThread),
      workspace_(collaborators.workspace) {}

AppDelegate::~AppDelegate() = default;

MainFlutterWindow* AppDelegate::mainWindow() const { return mainWindow_.data(); }

bool AppDelegate::applicationShouldHandleReopen() {
    showMainWindow();
    return true;
}

void AppDelegate::openUrls(const std::vector<std::string>& urls) {
    for (const std::string& url : urls) {
        if (isSettingsLaunchUrl(url)) {
            launchActions_.queue(std::string(kSettingsLaunchAction));
            // One action is queued however many settings URLs arrive together.
            break;
        }
    }
    showMainWindow();
    // The delegate may be gone when the task runs, so the watch is tested before any member is
    // touched. The window is looked up again for the same reason.
    const base::LifetimeWatch alive = lifetime_.watch();
    mainThread_.post([this, alive] {
        if (!alive) return;
        MainFlutterWindow* window = mainWindow();
        if (window == nullptr || window->macosIntegrationBridge() == nullptr) return;
        window->macosIntegrationBridge()->sendLaunchDrain();
    });
}

void AppDelegate::showMainWindow() {
    MainFlutterWindow* window = mainWindow();
    if (window == nullptr) return;
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    workspace_.activateIgnoringOtherApps();
}

}  // namespace orvane::host
