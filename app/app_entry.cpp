// The entry's steps.
#include "app/app_entry.h"

#include "app/app_build_info.h"
#include "app/controller/views/navigator_views.h"
#include "app/ui/pages/privacy_compliance_dialog.h"
#include "app/controller/voice_typing_home.h"
#include "app/controller/keyboard/keyboard_engines.h"
#include "app/keyboard/pinyin_prediction_lexicon.h"
#include "platform/bundle_info/bundle_layout.h"
#include "app/services/update/app_version_resolver.h"
#include "app/services/login/huawei_login_service.h"
#include "app/services/update/in_app_update_service.h"
#include "app/services/store/local_store.h"
#include "app/services/lexicon/public_lexicon_service.h"
#include "platform/audio/qt_audio_recorder.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "app/ui/theme/font_setup.h"
#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"
#include "platform/software_updater/linux_software_updater.h"
#include "platform/text_input/linux_text_input.h"
#include "platform/web_view/linux_web_view_platform.h"

#include <QLocale>
#include <QQuickStyle>
#include <QSysInfo>

namespace orvane::app {
namespace {

// Controls follow our own drawing, never the platform's style; the toolkit's
// own texts stay English, the product's are Chinese literals.
void initializeUiBindings(QQmlEngine& engine) {
    // The style has to be chosen before any QML that imports the controls is loaded, which is why
    // this runs before the root is made.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    ui::installFontFallbacks();
    ui::addModuleImportPath(engine);
    // Affects only default locales constructed afterwards, so it also belongs ahead of the views.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// What the shell shows until the controller gives its state.
ui::AppUiState defaultUiState() {
    ui::AppUiState state;
    state.appVersion = QString::fromUtf8(libraryVersion().data(), static_cast<qsizetype>(libraryVersion().size()));
    return state;
}

controller::PlatformFacts platformFacts() {
    // The version text is the kernel's, not the distribution's, and home is empty when HOME is
    // unset.
    return {.platformName = ORVANE_PLATFORM_NAME,
            .hostName = QSysInfo::machineHostName().toStdString(),
            .osVersionText = QSysInfo::kernelVersion().toStdString(),
            .home = qEnvironmentVariable("HOME").toStdString()};
}

// The resolver is held by reference across the suspension, so it must outlive the returned task.
QCoro::Task<controller::RunningVersion> runningVersionOf(AppVersionResolver& resolver) {
    const AppRuntimeVersion version = co_await resolver.resolve();
    co_return controller::RunningVersion{.version = version.version, .buildNumber = version.buildNumber};
}

// Portrait only, on phones; a desktop window has no orientation to restrict.
void restrictOrientationToPortrait() {}

}  // namespace

Application::Application(HostServices host, EntryOptions options) {
    initializeUiBindings(host.engine);
    // The clock is settled before the scheduler because a default scheduler is built on it.
    // ownClock_ is declared ahead of ownScheduler_, so it is also destroyed after it.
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
    const bool controlled = options.startedHome == StartedHome::voiceTypingHome;
    // With a controller the root starts without a home; NavigatorViews is later given the empty
    // slot to fill.
    const ui::HomeFactory noHome = [](ui::ModuleItemFactory&, QQuickItem&) -> QQuickItem* { return nullptr; };
    // The controlled start wins over a home given in the options. With staticShell, a given home
    // is used, and the default shell appears only when there is none.
    const ui::HomeFactory home = controlled ? noHome : options.home ? options.home : ui::shellHome(defaultUiState(), {});
    root_ = std::make_unique<ui::AppRoot>(host.window, *items_, *scheduler_, home);
    web_view::WebViewPlatform* webViews = host.plugins.webViews;
    if (webViews == nullptr) {
        ownWebViews_ = std::make_unique<web_view::LinuxWebViewPlatform>();
        webViews = ownWebViews_.get();
    }
    // Built on the root's navigator and the chosen web views, so both must exist by now.
    legalPages_ = std::make_unique<ui::LegalPageOpener>(*root_->navigator(), *webViews);
    // Comes last because it uses the root, the item factory, the scheduler and the legal pages
    // made above.
    if (controlled) startController(host, options.serviceBaseUrl);
}

void Application::startController(const HostServices& host, const std::optional<std::string>& serviceBaseUrl) {
    // Without a preferences root preferences_ stays null, and that null is what the store and the
    // lexicon service are handed.
    if (const auto root = prefs::preferencesRootOfThisProcess())
        preferences_ = std::make_unique<prefs::FilePreferenceStore>(*root);
    // Held apart from the store because the lexicon service gets the same object, so both work on
    // one memory.
    storeMemory_ = std::make_unique<LocalStoreMemory>();
    store_ = std::make_unique<LocalStore>(LocalStore::Collaborators{
        .preferences = preferences_.get(), .memory = storeMemory_.get(), .clock = &scheduler_->clock()});
    // Made before startServices, where the default updater takes it by reference.
    network_ = std::make_unique<QNetworkAccessManager>();
    startServices(host, serviceBaseUrl);
    // Found by object name, at any depth. The root's QML must keep an item called homeSlot, since
    // the views below are built on it.
    auto* slot = root_->item()->findChild<QQuickItem*>(QStringLiteral("homeSlot"));
    text_input::TextInput* textInput = host.plugins.textInput;
    if (textInput == nullptr) {
        ownTextInput_ = std::make_unique<text_input::LinuxTextInput>();
        textInput = ownTextInput_.get();
    }
    // Follows startServices because it needs huaweiLogin_. The dialog callback captures this and
    // reads legalPages_ when called, so the views must not outlive the application; the destructor
    // drops them first.
    views_ = std::make_unique<controller::NavigatorViews>(
        host.window, *items_, *slot, *root_->navigator(),
        [this](ui::Navigator& navigator) { return ui::showPrivacyComplianceDialog(navigator, *legalPages_); },
        controller::SignInPageServices{.legalPages = *legalPages_,
                                       .textInput = *textInput,
                                       .huaweiLogin = huaweiLogin_.get(),
                                       .profile = ui::PlatformProfile{}});
    // A recorder from the host is used as it is and stays the host's; only a default one is kept
    // in ownRecorder_. The other plug-ins follow the same pattern.
    audio::AudioRecorder* recorder = host.plugins.audioRecorder;
    if (recorder == nullptr) {
        ownRecorder_ = std::make_unique<audio::QtAudioRecorder>(*scheduler_);
        recorder = ownRecorder_.get();
    }
    // Made after everything it borrows. The references and raw pointers passed here, including
    // those caught in the two lambdas, point to objects this application or the host owns, so the
    // controller has to be destroyed before them.
    controller_ = std::make_unique<controller::VoiceTypingHome>(controller::ControllerCollaborators{
        .store = *store_,
        .messenger = host.messenger,
        .views = *views_,
        .scheduler = *scheduler_,
        .network = *network_,
        .facts = platformFacts(),
        .serviceBaseUrl = serviceBaseUrl,
        .recorder = recorder,
        .keyboardEngines = keyboardEngines_.get(),
        .inAppUpdates = updates_.get(),
        .resolveAppVersion = [resolver = versionResolver_.get()] { return runningVersionOf(*resolver); },
        .syncPublicLexicon = [lexicon = publicLexicon_.get()] { return lexicon->sync(); },
    });
    // Runs after the assignment, so code reached from initState already gets the object from
    // controller(), not null.
    controller_->initState();
}

// One of each per process, handed to the controller.
void Application::startServices(const HostServices& host, const std::optional<std::string>& serviceBaseUrl) {
    versionResolver_ = std::make_unique<AppVersionResolver>(AppVersionResolver::productSources());
    // The override is copied into the callback, so it does not depend on the caller's options
    // staying alive. When it is set it wins on each call; otherwise the address follows whatever
    // settings the callback is given at that moment.
    publicLexicon_ = std::make_unique<PublicLexiconService>(PublicLexiconService::Collaborators{
        .store = {.preferences = preferences_.get(), .memory = storeMemory_.get(), .clock = &scheduler_->clock()},
        .scheduler = scheduler_,
        .baseUrlOf = [serviceBaseUrl](const AppSettings& settings) { return serviceBaseUrl.value_or(settings.apiBaseUrl); }});
    software_updater::SoftwareUpdater* updater = host.plugins.softwareUpdater;
    if (updater == nullptr) {
        // Compared with the build this library was made as, the one the bundle's Info.plist carries.
        ownUpdater_ = std::make_unique<software_updater::LinuxSoftwareUpdater>(software_updater::LinuxSoftwareUpdater::Collaborators{
            .network = *network_,
            .scheduler = *scheduler_,
            .runningVersion = QString::fromStdString(AppRuntimeVersion::fallback().buildNumber)});
        updater = ownUpdater_.get();
    }
    updates_ = std::make_unique<InAppUpdateService>(*updater);
    huaweiLogin_ = std::make_unique<HuaweiLoginService>(host.messenger, ui::PlatformProfile{});

    // The predictions read the bundle's asset; outside a bundle there are none.
    const auto bundle = bundle_info::BundleLayout::ofThisProcess();
    // The lexicon is made in both cases: without a bundle its reader answers nothing for each
    // asset. The engines below can therefore be given a real pointer in both cases.
    predictionLexicon_ = std::make_unique<PinyinPredictionLexicon>(
        bundle ? bundleAssetReader(bundle->resources().string())
               : [](std::string_view) { return std::optional<std::string>(); });
    // The engines are given a bare pointer to the lexicon. predictionLexicon_ is declared first,
    // so it outlives them.
    keyboardEngines_ = std::make_unique<controller::KeyboardEngines>(
        controller::builtInKeyboardEngines(predictionLexicon_.get()));
}

// The views go first: the navigator answers its waiters and the toast drops
// its timer while the scheduler and the crash capture still exist.
Application::~Application() {
    // The controller holds a reference to the views, so it must go before them; both go before the
    // root item they work on. Left to the members' own order, the root item would not be deleted
    // here at all, since it belongs to the window.
    controller_.reset();
    views_.reset();
    // Deleting a Qt object takes it out of its parent, so the window will not delete the item a
    // second time. The first test also covers an application without a root.
    if (root_ && root_->item() != nullptr) delete root_->item();
}

std::unique_ptr<Application> runMain(HostServices host, EntryOptions options) {
    return std::make_unique<Application>(host, std::move(options));
}

}  // namespace orvane::app
