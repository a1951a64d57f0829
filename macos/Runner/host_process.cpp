// The host's services on Linux, built in the order they depend on each other.
#include "macos/Runner/host_process.h"

#include "app/app_config.h"
#include "base/qt/qt_main_thread_poster.h"
#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"
#include "macos/Runner/bundled_input_method_installer.h"
#include "macos/Runner/cloud_clipboard_component.h"
#include "macos/Runner/insertion/macos_external_text_inserter.h"
#include "macos/Runner/installer/process_stopper.h"
#include "macos/Runner/neutral_components.h"
#include "macos/Runner/overlay/macos_voice_status_overlay.h"
#include "macos/Runner/overlay/qt_overlay_panels.h"
#include "macos/Runner/phrases/macos_system_phrase_store.h"
#include "macos/Runner/shortcuts/event_source_shortcut_capture.h"
#include "macos/Runner/shortcuts/event_source_shortcut_monitors.h"
#include "macos/Runner/status_menu/macos_status_menu_controller.h"
#include "macos/Runner/status_menu/menu_thumbnail.h"
#include "macos/Runner/translation/macos_local_translator.h"
#include "platform/accessibility/accessibility.h"
#include "platform/accessibility/focused_element_probe.h"
#include "platform/events/linux_system_input_state.h"
#include "platform/events/qt_event_source.h"
#include "platform/events/synthetic_keyboard.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/pasteboard/linux_pasteboard.h"
#include "platform/pasteboard/linux_pasteboard_capture_reader.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/processes/posix_process_runner.h"
#include "platform/screens/qt_screens.h"
#include "platform/status_item/linux_status_item.h"
#include "platform/system_info/linux_system_info.h"
#include "platform/text_replacements/linux_text_replacements.h"
#include "platform/translation/linux_translation_service.h"
#include "platform/workspace/linux_running_applications.h"
#include "platform/workspace/linux_workspace.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace orvane::host {

// Declared in the order they are built; each outlives what is built after it.
struct HostProcess::Services {
    // Members are initialised in the order they are declared further down, not in the order of
    // this list, so a member may use only those declared above it. The parameter hides the member
    // of the same name and has been moved from after the first initialiser, which is why the later
    // ones read this->options.
    explicit Services(Options options)
        : options(std::move(options)),
          workspace([this] {
              // The callback runs long after construction. The pointer is null until
              // showMainWindow sets it, and QPointer clears itself when the window is destroyed,
              // so a request to activate outside that span does nothing.
              if (window) window->activateWindow();
          }),
          delegate({.startNativeReporter = this->options.startNativeReporter,
                    .mainThread = mainThread,
                    .workspace = workspace}),
          scheduler(clock),
          preferences(this->options.preferencesRoot),
          microphoneSource(this->options.audioInputFile, scheduler),
          inputSources(preferences, clock),
          installerPlatform{.preferences = preferences,
                            .inputSources = inputSources,
                            .processes = processRunner,
                            .workspace = workspace,
                            .scheduler = scheduler,
                            .systemInfo = systemInfo,
                            .home = this->options.home,
                            .temporaryRoot = std::filesystem::temp_directory_path(),
                            .user = runner::currentUserName()},
          applications(ownBundleIdentifier(systemInfo)),
          eventSource([this] { return accessibility.isProcessTrusted(accessibility::TrustPrompt::never); }) {}

    // The system facts read the host's Info.plist; an empty identifier means it could not be read.
    static std::optional<std::string> ownBundleIdentifier(const system_info::SystemInfo& info) {
        // An empty string becomes nullopt, so the running applications are told that the host has
        // no known identifier instead of being given "" to compare with. An identifier such as
        // "a.b" passes through unchanged.
        const std::string identifier = info.bundle().identifier;
        return identifier.empty() ? std::nullopt : std::optional<std::string>(identifier);
    }

    // The bundle is put together from members of this object, so whoever receives it must be gone
    // before the services are. Its audio hardware comes from the same microphoneSource whose
    // recorder showMainWindow gives to the library, which keeps the listed device and the recorded
    // one together.
    HostPlatform platform() {
        return {.scheduler = scheduler,
                .mainThread = mainThread,
                .preferences = preferences,
                .workspace = workspace,
                .applications = applications,
                .systemInfo = systemInfo,
                .audioHardware = microphoneSource.hardware(),
                .microphone = microphone,
                .accessibility = accessibility,
                .pasteboard = pasteboard,
                .launchActions = delegate.launchActions()};
    }

    // The components built so far are real; the rest keep their neutral answers.
    HostComponents makeComponents() {
        // The neutral set has to come first: each assignment below replaces one entry, and filling
        // the set afterwards would throw the real components away.
        HostComponents components = neutralHostComponents();
        // The installer works on installerPlatform, a member built once with the services, so it
        // shares the preferences, workspace and scheduler used by the other components.
        components.inputMethodInstaller = makeBundledInputMethodInstaller(installerPlatform);
        // The controller owns its status item, while the symbols, system facts and workspace
        // belong to this object. Terminating asks the Qt event loop to quit, so control returns to
        // the caller of exec() and the host is then torn down in the normal order.
        components.statusMenuController = std::make_unique<MacosStatusMenuController>(
            MacosStatusMenuController::Services{.statusItem = std::make_unique<status_item::LinuxStatusItem>(),
                                                .symbols = symbols,
                                                .systemInfo = systemInfo,
                                                .workspace = workspace,
                                                .terminate = [] { QCoreApplication::quit(); },
                                                .decodeThumbnail = [](const auto& data, QSize square) {
                                                    // The generic parameter takes whatever data type the
                                                    // controller's callback declares, so only the
                                                    // square's size type is fixed here.
                                                    return decodeMenuThumbnail(data, square);
                                                }});
        // The translator is handed the main thread poster next to the translation service. Both
        // are members declared above mainWindow and therefore still exist while the window is
        // being destroyed.
        components.localTranslator = std::make_unique<MacosLocalTranslator>(systemInfo, translation, mainThread);
        // The store shares the preferences with the rest of the host, but its database location is
        // the class's default and does not come from the options.
        components.systemPhraseStore = std::make_unique<MacosSystemPhraseStore>(
            MacosSystemPhraseStore::Services{
                .preferences = preferences, .replacements = replacements, .fileSaving = fileSaving},
            MacosSystemPhraseStore::defaultDatabaseLocation());
        // These services are given by position, without field names, so their order must follow
        // the declaration in MacosVoiceStatusOverlay::Services.
        components.voiceStatusOverlay = std::make_unique<MacosVoiceStatusOverlay>(
            MacosVoiceStatusOverlay::Services{scheduler, pasteboard, screens, systemInput},
            std::make_unique<QtOverlayPanels>());
        // Also given by position: applications, accessibility, focused elements, pasteboard,
        // keyboard, scheduler. The inserter keeps them as references, so it has to be destroyed
        // before this object's members.
        components.externalTextInserter = std::make_unique<MacosExternalTextInserter>(MacosExternalTextInserter::Services{
            applications, accessibility, focusedElements, pasteboard, keyboard, scheduler});
        // The monitors and the capture below listen to the same event source, whose trust check
        // asks accessibility again at each call and never prompts the user.
        components.shortcutMonitors = std::make_unique<EventSourceShortcutMonitors>(eventSource);
        components.shortcutCapture = std::make_unique<EventSourceShortcutCapture>(eventSource);
        // The coordinator gets both views of the pasteboard, the pasteboard itself and the capture
        // reader, and the base URL is copied into a string of its own.
        components.cloudClipboardCoordinator = std::make_unique<CloudClipboardComponent>(
            CloudClipboardComponent::Services{.scheduler = scheduler,
                                              .network = hostNetwork,
                                              .pasteboard = pasteboard,
                                              .contents = pasteboardContents,
                                              .mainThread = mainThread,
                                              .preferences = preferences,
                                              .builtInBaseUrl = std::string(app::AppConfig::builtInBaseUrl())});
        return components;
    }

    // Stays first, because the delegate, preferences, microphone and installer platform all read
    // it while they are being built.
    Options options;
    // Does not own the window; mainWindow at the end does. It is declared before workspace because
    // the workspace's callback reads it.
    QPointer<MainFlutterWindow> window;
    workspace::LinuxWorkspace workspace;
    base::QtMainThreadPoster mainThread;
    AppDelegate delegate;
    base::SystemClock clock;
    base::QtScheduler scheduler;
    prefs::FilePreferenceStore preferences;
    // Must stay above installerPlatform and applications: the first takes it as a service, and the
    // second gets its identifier from it during construction.
    const system_info::LinuxSystemInfo systemInfo;
    const HostMicrophone microphoneSource;
    audio::LinuxMicrophoneAuthorization microphone;
    accessibility::LinuxAccessibility accessibility;
    pasteboard::LinuxPasteboard pasteboard;
    pasteboard::LinuxPasteboardCaptureReader pasteboardContents;
    // The host's one network manager: the cloud clipboard's exchanges.
    QNetworkAccessManager hostNetwork;
    input_sources::FileInputSources inputSources;
    processes::PosixProcessRunner processRunner;
    // Gathers services declared above it, the process runner being the last of them. Moving any of
    // those below this line would hand over an object that is not yet built.
    const InstallerPlatform installerPlatform;
    workspace::LinuxRunningApplications applications;
    // Its callback reads accessibility, so that member has to be declared earlier and destroyed
    // later.
    events::QtEventSource eventSource;
    const screens::QtScreens screens;
    const events::LinuxSystemInputState systemInput;
    accessibility::UnavailableFocusedElementProbe focusedElements;
    events::UnavailableSyntheticKeyboard keyboard;
    status_item::LinuxSymbolImages symbols;
    translation::LinuxTranslationService translation;
    text_replacements::LinuxTextReplacements replacements;
    text_replacements::LinuxFileSaving fileSaving;
    // Declared last, so it would be the first member destroyed in any case. The destructor of
    // HostProcess still resets it by hand, after the delegate has let go of it.
    std::unique_ptr<MainFlutterWindow> mainWindow;
};

// Builds all services at once but no window; that waits for showMainWindow. The services live on
// the heap, so references to them stay valid for the life of the host.
HostProcess::HostProcess(Options options) : services_(std::make_unique<Services>(std::move(options))) {}

// The window (its library and bridge) goes before the services it uses.
HostProcess::~HostProcess() {
    // The delegate drops its pointer before the window is destroyed, so it cannot reach a window
    // that is being taken apart. The remaining services go after this body, in reverse order of
    // declaration.
    services_->delegate.setMainWindow(nullptr);
    services_->mainWindow.reset();
}

void HostProcess::showMainWindow() {
    // The callbacks below capture this reference and not the host. It stays valid for them because
    // the destructor resets the window while the services still exist.
    Services& services = *services_;
    services.mainWindow = std::make_unique<MainFlutterWindow>(
        WindowEnvironment{.platform = services.platform(),
                          .makeComponents = [&services] { return services.makeComponents(); },
                          .startLibrary = [&services](app::HostServices host) {
                              // The library records from the microphone the host lists.
                              host.plugins.audioRecorder = services.microphoneSource.recorder();
                              // The host services arrived by value, so the recorder is set on this
                              // callback's own copy, and it must be set before the copy is passed
                              // to the starter from the options.
                              return services.options.startLibrary(host);
                          },
                          .observeChannels = services.options.observeChannels});
    // The window finishes its own set-up before the workspace or the delegate can reach it, and it
    // is shown last, when both already know it.
    services.mainWindow->awakeFromNib();
    // From here on the workspace's activation callback has a window to bring forward.
    services.window = services.mainWindow.get();
    services.delegate.setMainWindow(services.mainWindow.get());
    services.mainWindow->show();
}

// Usable as soon as the host is constructed, before there is a window; setMainWindow is called on
// it later.
AppDelegate& HostProcess::delegate() { return services_->delegate; }

// Call this only after showMainWindow. Until then mainWindow is null and there is nothing to refer
// to.
MainFlutterWindow& HostProcess::window() { return *services_->mainWindow; }

// The one scheduler shared by the components, so a caller holding it sees the same timers that
// they use.
base::Scheduler& HostProcess::scheduler() { return services_->scheduler; }

const HostMicrophone& HostProcess::microphone() const { return services_->microphoneSource; }

const system_info::SystemInfo& HostProcess::systemInfo() const { return services_->systemInfo; }

}  // namespace orvane::host
