// The application library's one entry: what the host calls to start it in
// its view.
#pragma once

#include "app/services/crash/crash_reporter.h"
#include "app/ui/app_root.h"
#include "app/ui/module_item_factory.h"
#include "app/ui/pages/legal_page_opener.h"
#include "base/clock.h"
#include "base/scheduler.h"
#include "platform/audio/audio_recorder.h"
#include "platform/channels/binary_messenger.h"
#include "platform/web_view/web_view_platform.h"
#include "platform/prefs/preference_store.h"
#include "platform/software_updater/software_updater.h"
#include "platform/text_input/text_input.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane::app {

// Platform services the host registers for the library. Each joins as its
// stand-in lands (URL launcher, ...). Empty ones get this system's own; the
// host keeps the given ones alive for the run.
struct PluginRegistry {
    web_view::WebViewPlatform* webViews = nullptr;  // the embedded web view
    software_updater::SoftwareUpdater* softwareUpdater = nullptr;  // the appcast-fed updater
    // The microphone, recording from the devices the host lists (a file the
    // host plays as its only microphone, say).
    audio::AudioRecorder* audioRecorder = nullptr;
    // The on-screen keyboard requests of form fields.
    text_input::TextInput* textInput = nullptr;
};

// What the host hands over: its view's engine and window, the library's end
// of the channels, and the plug-ins.
struct HostServices {
    QQmlEngine& engine;
    QQuickWindow& window;
    channels::BinaryMessenger& messenger;
    PluginRegistry plugins;
};

namespace controller {
class NavigatorViews;
class VoiceTypingHome;
struct KeyboardEngines;
}  // namespace controller
class PinyinPredictionLexicon;
class AppVersionResolver;
class HuaweiLoginService;
class InAppUpdateService;
class LocalStore;
class LocalStoreMemory;
class PublicLexiconService;

// What fills the window: a shell over a default state, or the controller.
enum class StartedHome { staticShell, voiceTypingHome };

// Collaborators; empty ones get the running product's.
struct EntryOptions {
    const base::Clock* clock = nullptr;    // the system clock
    base::Scheduler* scheduler = nullptr;  // Qt timers on the main thread
    std::function<std::unique_ptr<CrashReporter>(base::Scheduler&)> initializeCrashReporter;
    ui::HomeFactory home;  // the shell over a default state
    StartedHome startedHome = StartedHome::staticShell;
    // The service's origin over the settings' (tests point it at a loopback service).
    std::optional<std::string> serviceBaseUrl;
};

// What the entry built; keep it for the run. The views belong to the window.
class Application {
public:
    Application(HostServices host, EntryOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    ui::AppRoot& root() { return *root_; }
    base::Scheduler& scheduler() { return *scheduler_; }
    // openLegalPage for the controller and the views' models.
    ui::LegalPageOpener& legalPages() { return *legalPages_; }
    controller::VoiceTypingHome* controller() { return controller_.get(); }
    // The process's services, made with the controller; null without one.
    AppVersionResolver* versionResolver() { return versionResolver_.get(); }
    PublicLexiconService* publicLexicon() { return publicLexicon_.get(); }
    InAppUpdateService* updates() { return updates_.get(); }
    HuaweiLoginService* huaweiLogin() { return huaweiLogin_.get(); }

private:
    void startController(const HostServices& host, const std::optional<std::string>& serviceBaseUrl);
    void startServices(const HostServices& host, const std::optional<std::string>& serviceBaseUrl);

    std::unique_ptr<base::Clock> ownClock_;
    std::unique_ptr<base::Scheduler> ownScheduler_;
    base::Scheduler* scheduler_;
    std::unique_ptr<CrashReporter> crashReporter_;
    std::unique_ptr<ui::ModuleItemFactory> items_;
    std::unique_ptr<ui::AppRoot> root_;
    std::unique_ptr<web_view::WebViewPlatform> ownWebViews_;
    std::unique_ptr<ui::LegalPageOpener> legalPages_;
    std::unique_ptr<text_input::TextInput> ownTextInput_;
    // The controller and what it owns; declared after the root so they go first.
    std::unique_ptr<prefs::PreferenceStore> preferences_;
    std::unique_ptr<LocalStoreMemory> storeMemory_;
    std::unique_ptr<LocalStore> store_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<AppVersionResolver> versionResolver_;
    std::unique_ptr<PublicLexiconService> publicLexicon_;
    std::unique_ptr<software_updater::SoftwareUpdater> ownUpdater_;
    std::unique_ptr<InAppUpdateService> updates_;
    std::unique_ptr<HuaweiLoginService> huaweiLogin_;
    std::unique_ptr<PinyinPredictionLexicon> predictionLexicon_;
    std::unique_ptr<controller::KeyboardEngines> keyboardEngines_;
    std::unique_ptr<controller::NavigatorViews> views_;
    std::unique_ptr<audio::AudioRecorder> ownRecorder_;  // before the controller, which uses it
    std::unique_ptr<controller::VoiceTypingHome> controller_;
};

inline constexpr const char* kApplicationTitle = "OrvaneAI输入法";

// The library's main, each step done before the next: the UI bindings, the
// crash capture (before any view exists), the orientation (nothing to do on
// a desktop), then the root with its home. Throws when the root's QML
// cannot be made.
std::unique_ptr<Application> runMain(HostServices host, EntryOptions options = {});

}  // namespace orvane::app
