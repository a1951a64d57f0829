// The entry's steps.
#include "app/app_entry.h"

#include "app/app_build_info.h"
#include "app/ui/theme/font_setup.h"
#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"
#include "platform/web_view/linux_web_view_platform.h"

#include <QLocale>
#include <QQuickStyle>

namespace orvane::app {
namespace {

// Controls follow our own drawing, never the platform's style; the toolkit's
// own texts stay English, the product's are Chinese literals.
void initializeUiBindings(QQmlEngine& engine) {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    ui::installFontFallbacks();
    ui::addModuleImportPath(engine);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// What the shell shows until the controller gives its state.
ui::AppUiState defaultUiState() {
    ui::AppUiState state;
    state.appVersion = QString::fromUtf8(libraryVersion().data(), static_cast<qsizetype>(libraryVersion().size()));
    return state;
}

// Portrait only, on phones; a desktop window has no orientation to restrict.
void restrictOrientationToPortrait() {}

}  // namespace

Application::Application(HostServices host, EntryOptions options) {
    initializeUiBindings(host.engine);
    if (options.clock == nullptr) {
        ownClock_ = std::make_unique<base::SystemClock>();
        options.clock = ownClock_.get();
    }
    if (options.scheduler == nullptr) {
        ownScheduler_ = std::make_unique<base::QtScheduler>(*options.clock);
        options.scheduler = ownScheduler_.get();
    }
    scheduler_ = options.scheduler;
    crashReporter_ = options.initializeCrashReporter
                         ? options.initializeCrashReporter(*scheduler_)
                         : CrashReporter::initialize(*scheduler_, defaultCrashCaptureSettings());
    restrictOrientationToPortrait();
    host.window.setTitle(QString::fromUtf8(kApplicationTitle));
    items_ = std::make_unique<ui::ModuleItemFactory>(host.engine);
    const ui::HomeFactory home = options.home ? options.home : ui::shellHome(defaultUiState(), {});
    root_ = std::make_unique<ui::AppRoot>(host.window, *items_, *scheduler_, home);
    web_view::WebViewPlatform* webViews = host.plugins.webViews;
    if (webViews == nullptr) {
        ownWebViews_ = std::make_unique<web_view::LinuxWebViewPlatform>();
        webViews = ownWebViews_.get();
    }
    legalPages_ = std::make_unique<ui::LegalPageOpener>(*root_->navigator(), *webViews);
}

// The views go first: the navigator answers its waiters and the toast drops
// its timer while the scheduler and the crash capture still exist.
Application::~Application() {
    if (root_ && root_->item() != nullptr) delete root_->item();
}

std::unique_ptr<Application> runMain(HostServices host, EntryOptions options) {
    return std::make_unique<Application>(host, std::move(options));
}

}  // namespace orvane::app
