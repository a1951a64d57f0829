// The host program: hands a second start's URLs to the running instance, or
// starts the delegate (native crash reporter first), the main window with
// its bridge and the library, and the event loop.
#include "app/services/crash_capturing_application.h"
#include "base/qt/qt_main_thread_poster.h"
#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"
#include "macos/Runner/app_delegate.h"
#include "macos/Runner/bundled_input_method_installer.h"
#include "macos/Runner/insertion/macos_external_text_inserter.h"
#include "macos/Runner/installer/process_stopper.h"
#include "macos/Runner/launch_url_forwarder.h"
#include "macos/Runner/main_flutter_window.h"
#include "app/app_config.h"
#include "macos/Runner/cloud_clipboard_component.h"
#include "macos/Runner/neutral_components.h"
#include "macos/Runner/overlay/macos_voice_status_overlay.h"
#include "macos/Runner/overlay/qt_overlay_panels.h"
#include "macos/Runner/phrases/macos_system_phrase_store.h"
#include "macos/Runner/shortcuts/event_source_shortcut_capture.h"
#include "macos/Runner/shortcuts/event_source_shortcut_monitors.h"
#include "macos/Runner/started_line.h"
#include "macos/Runner/status_menu/macos_status_menu_controller.h"
#include "macos/Runner/status_menu/menu_thumbnail.h"
#include "macos/Runner/termination_signals.h"
#include "macos/Runner/translation/macos_local_translator.h"
#include "platform/accessibility/accessibility.h"
#include "platform/accessibility/focused_element_probe.h"
#include "platform/audio/linux_audio_hardware.h"
#include "platform/events/linux_system_input_state.h"
#include "platform/events/qt_event_source.h"
#include "platform/events/synthetic_keyboard.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/pasteboard/linux_pasteboard.h"
#include "platform/pasteboard/linux_pasteboard_capture_reader.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "platform/processes/posix_process_runner.h"
#include "platform/screens/qt_screens.h"
#include "platform/status_item/linux_status_item.h"
#include "platform/system_info/linux_system_info.h"
#include "platform/text_replacements/linux_text_replacements.h"
#include "platform/translation/linux_translation_service.h"
#include "platform/workspace/linux_running_applications.h"
#include "platform/workspace/linux_workspace.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QPointer>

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
    return [&application](app::HostServices services) {
        app::EntryOptions options;
        options.startedHome = app::StartedHome::voiceTypingHome;
        options.initializeCrashReporter = [&application](base::Scheduler& scheduler) {
            auto reporter = app::CrashReporter::initialize(scheduler, app::defaultCrashCaptureSettings());
            application.setCrashReporter(reporter.get());
            return reporter;
        };
        return app::runMain(services, std::move(options));
    };
}

// The platform's services behind the status menu, translation and phrases.
struct PeripheryServices {
    status_item::LinuxSymbolImages symbols;
    translation::LinuxTranslationService translation;
    text_replacements::LinuxTextReplacements replacements;
    text_replacements::LinuxFileSaving fileSaving;
};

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
    if (host::forwardToRunningInstance(socket, urls)) return 0;

    QPointer<host::MainFlutterWindow> frontWindow;
    workspace::LinuxWorkspace workspace([&frontWindow] {
        if (frontWindow) frontWindow->activateWindow();
    });
    base::QtMainThreadPoster mainThread;
    host::AppDelegate delegate({.startNativeReporter = host::threadedNativeReporter(),
                                .mainThread = mainThread,
                                .workspace = workspace});

    base::SystemClock clock;
    base::QtScheduler scheduler(clock);
    prefs::FilePreferenceStore preferences(*preferencesRoot);
    const system_info::LinuxSystemInfo systemInfo;
    std::cout << host::startedLine(systemInfo.bundle()) << std::endl;
    const audio::LinuxAudioHardware audioHardware;
    audio::LinuxMicrophoneAuthorization microphone;
    accessibility::LinuxAccessibility accessibility;
    pasteboard::LinuxPasteboard pasteboard;
    pasteboard::LinuxPasteboardCaptureReader pasteboardContents;
    // The host's one network manager: the cloud clipboard's exchanges.
    QNetworkAccessManager hostNetwork;
    input_sources::FileInputSources inputSources(preferences, clock);
    processes::PosixProcessRunner processRunner;
    const host::InstallerPlatform installerPlatform{.preferences = preferences,
                                                    .inputSources = inputSources,
                                                    .processes = processRunner,
                                                    .workspace = workspace,
                                                    .scheduler = scheduler,
                                                    .systemInfo = systemInfo,
                                                    .home = qEnvironmentVariable("HOME").toStdString(),
                                                    .temporaryRoot = std::filesystem::temp_directory_path(),
                                                    .user = runner::currentUserName()};

    // The system facts already read the host's Info.plist; an empty identifier means it could not be read.
    const std::string bundleIdentifier = systemInfo.bundle().identifier;
    workspace::LinuxRunningApplications applications(
        bundleIdentifier.empty() ? std::nullopt : std::optional<std::string>(bundleIdentifier));
    events::QtEventSource eventSource([&accessibility] {
        return accessibility.isProcessTrusted(accessibility::TrustPrompt::never);
    });
    const screens::QtScreens screens;
    const events::LinuxSystemInputState systemInput;
    accessibility::UnavailableFocusedElementProbe focusedElements;
    events::UnavailableSyntheticKeyboard keyboard;
    // The components built so far are real; the rest keep their neutral answers.
    PeripheryServices periphery;
    const host::HostPlatform platform{.scheduler = scheduler,
                                      .mainThread = mainThread,
                                      .preferences = preferences,
                                      .workspace = workspace,
                                      .applications = applications,
                                      .systemInfo = systemInfo,
                                      .audioHardware = audioHardware,
                                      .microphone = microphone,
                                      .accessibility = accessibility,
                                      .pasteboard = pasteboard,
                                      .launchActions = delegate.launchActions()};
    auto makeComponents = [&] {
        host::HostComponents components = host::neutralHostComponents();
        components.inputMethodInstaller = host::makeBundledInputMethodInstaller(installerPlatform);
        components.statusMenuController = std::make_unique<host::MacosStatusMenuController>(
            host::MacosStatusMenuController::Services{.statusItem = std::make_unique<status_item::LinuxStatusItem>(),
                                                      .symbols = periphery.symbols,
                                                      .systemInfo = systemInfo,
                                                      .workspace = workspace,
                                                      .terminate = [] { QCoreApplication::quit(); },
                                                      .decodeThumbnail = [](const auto& data, QSize square) {
                                                          return host::decodeMenuThumbnail(data, square);
                                                      }});
        components.localTranslator =
            std::make_unique<host::MacosLocalTranslator>(systemInfo, periphery.translation, mainThread);
        components.systemPhraseStore = std::make_unique<host::MacosSystemPhraseStore>(
            host::MacosSystemPhraseStore::Services{.preferences = preferences,
                                                   .replacements = periphery.replacements,
                                                   .fileSaving = periphery.fileSaving},
            host::MacosSystemPhraseStore::defaultDatabaseLocation());
        components.voiceStatusOverlay = std::make_unique<host::MacosVoiceStatusOverlay>(
            host::MacosVoiceStatusOverlay::Services{scheduler, pasteboard, screens, systemInput},
            std::make_unique<host::QtOverlayPanels>());
        components.externalTextInserter = std::make_unique<host::MacosExternalTextInserter>(
            host::MacosExternalTextInserter::Services{applications, accessibility, focusedElements, pasteboard, keyboard,
                                                      scheduler});
        components.shortcutMonitors = std::make_unique<host::EventSourceShortcutMonitors>(eventSource);
        components.shortcutCapture = std::make_unique<host::EventSourceShortcutCapture>(eventSource);
        components.cloudClipboardCoordinator = std::make_unique<host::CloudClipboardComponent>(
            host::CloudClipboardComponent::Services{.scheduler = scheduler,
                                                    .network = hostNetwork,
                                                    .pasteboard = pasteboard,
                                                    .contents = pasteboardContents,
                                                    .mainThread = mainThread,
                                                    .preferences = preferences,
                                                    .builtInBaseUrl = std::string(app::AppConfig::builtInBaseUrl())});
        return components;
    };

    host::MainFlutterWindow window({.platform = platform,
                                    .makeComponents = makeComponents,
                                    .startLibrary = libraryStarter(application)});
    window.awakeFromNib();
    frontWindow = &window;
    delegate.setMainWindow(&window);
    window.show();

    host::LaunchUrlListener listener(scheduler, [&delegate](std::vector<std::string> received) {
        if (received.empty()) {
            (void)delegate.applicationShouldHandleReopen();
        } else {
            delegate.openUrls(received);
        }
    });
    if (const auto failure = listener.listen(socket)) std::cerr << "Orvane: " << *failure << std::endl;
    if (!urls.empty()) delegate.openUrls(urls);

    const host::TerminationSignals terminationSignals([] { QCoreApplication::quit(); });
    const int status = QApplication::exec();
    application.setCrashReporter(nullptr);
    return status;
}
