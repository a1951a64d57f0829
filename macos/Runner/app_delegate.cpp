// The delegate's start-up, reopening and URL opening.
#include "macos/Runner/app_delegate.h"

#include "macos/Runner/main_flutter_window.h"
#include "shared/crash/crash_reporter_thread.h"

#include <QString>
#include <QUrl>

namespace orvane::host {
namespace {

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

bool isSettingsLaunchUrl(std::string_view url) {
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
    return parsed.isValid() && parsed.scheme() == QStringLiteral("orvane") &&
           parsed.host(QUrl::FullyEncoded) == QStringLiteral("settings");
}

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
            break;
        }
    }
    showMainWindow();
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
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    workspace_.activateIgnoringOtherApps();
}

}  // namespace orvane::host
