// Input-method entry point: crash reporter first, then the server and the
// application delegate, then the event loop.
#include "shared/crash/crash_reporter_thread.h"

#include <QApplication>
#include <QTimer>

#include <iostream>
#include <memory>
#include <variant>

#include "base/qt/qt_main_thread_poster.h"
#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/app/input_method_main.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"
#include "macos/DizadUzazar/diagnostics/trace_file_diagnostics.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "macos/DizadUzazar/engine_seam/forwarding_pinyin_engine.h"
#include "macos/DizadUzazar/windows/font_renderability.h"
#include "macos/DizadUzazar/windows/qt_candidate_panel_window.h"
#include "macos/DizadUzazar/windows/qt_candidate_text_measure.h"
#include "macos/DizadUzazar/windows/qt_language_badge_window.h"
#include "platform/events/linux_system_input_state.h"
#include "platform/bundle_info/bundle_layout.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "platform/screens/qt_screens.h"
#include "platform/workspace/application_windows.h"
#include "platform/workspace/linux_workspace.h"

namespace {

// The Info.plist of the bundle this program runs from; nothing outside a
// bundle or when it cannot be read (the reason goes to stderr).
std::optional<orvane::bundle_info::BundleInfo> programBundleInfo() {
    const auto layout = orvane::bundle_info::BundleLayout::ofThisProcess();
    if (!layout) return std::nullopt;
    auto result = orvane::bundle_info::readBundleInfo(layout->infoPlist());
    if (auto* error = std::get_if<orvane::bundle_info::BundleInfoError>(&result)) {
        std::cerr << "VernioInputMethod: " << error->reason << std::endl;
        return std::nullopt;
    }
    return std::get<orvane::bundle_info::BundleInfo>(std::move(result));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // First of all, so crashes of everything after it are reported.
    const orvane::crash::CrashReporterThread crashReporter;
    QApplication::setApplicationName("VernioInputMethod");
    // A background program: no window of its own keeps it alive or ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto preferencesRoot = orvane::prefs::preferencesRootOfThisProcess();
    if (!preferencesRoot) {
        std::cerr << "VernioInputMethod: no preference folder: set ORVANE_PREFERENCES_DIR or HOME" << std::endl;
        return 1;
    }
    orvane::prefs::FilePreferenceStore preferences(*preferencesRoot);
    const orvane::base::SystemClock clock;
    orvane::input_sources::FileInputSources inputSources(preferences, clock);
    orvane::base::QtScheduler scheduler(clock);
    // The two /tmp traces, each with its own queue; they stay off until switched on.
    orvane::engine::SerialQueue diagnosticsQueue(orvane::ime::TraceFileDiagnostics::kQueueName);
    orvane::ime::TraceFileDiagnostics diagnostics(clock, diagnosticsQueue,
                                                  orvane::ime::TraceFileDiagnostics::Paths::standard());
    orvane::engine::SerialQueue probeQueue(orvane::ime::SmartEditingProbe::kQueueName);
    orvane::ime::SmartEditingProbe probe(clock, probeQueue, orvane::ime::SmartEditingProbe::Paths::standard());

    // The process's input-method objects: one engine, its one queue, one
    // display spelling model, shared by every controller.
    orvane::base::QtMainThreadPoster mainThread;  // before the queue, which posts to it
    orvane::engine::PinyinSpellingModel spelling;
    orvane::ime::ForwardingPinyinEngine engine(orvane::engine::MacOSPinyinDecoder::shared(), spelling);
    auto engineQueue = std::make_unique<orvane::engine::SerialQueue>("com.plaxon.inputmethod.pinyin.decode");
    orvane::events::LinuxSystemInputState systemInput;
    orvane::workspace::LinuxWorkspace workspace;
    const orvane::ime::StoredInputSettings settings(
        preferences, orvane::ime::inputSettingsDomainFrom(orvane::engine::ProcessEnvironment()));
    const orvane::screens::QtScreens screens;
    orvane::workspace::LinuxApplicationWindows applicationWindows;
    orvane::ime::QtLanguageBadgeWindow badgeWindow(screens);
    const orvane::ime::FontRenderability renderability;
    const orvane::ime::QtCandidateTextMeasure textMeasure;
    orvane::ime::InputMethodContext context({
        .engine = engine,
        .engineQueue = *engineQueue,
        .mainThread = mainThread,
        .scheduler = scheduler,
        .diagnostics = diagnostics,
        .systemInput = systemInput,
        .settings = settings,
        .workspace = workspace,
    }, {
        .screens = screens,
        .applicationWindows = applicationWindows,
        .badgeWindow = badgeWindow,
        .renderability = renderability,
        .smartEditingProbe = probe,
        .panelWindows = [&screens, &textMeasure, &scheduler] {
            return std::make_unique<orvane::ime::QtCandidatePanelWindow>(screens, textMeasure, scheduler);
        },
    });

    auto program = std::make_unique<orvane::ime::InputMethodMain>(
        orvane::ime::InputMethodMain::Collaborators{programBundleInfo(), preferences, inputSources, scheduler,
                                                    diagnostics},
        [&context](const orvane::imk::SessionStart& start) -> std::unique_ptr<orvane::imk::InputController> {
            return orvane::ime::VernioInputController::create(start, context);
        });
    program->start();
    QTimer::singleShot(0, &app, [&program] { program->delegate()->applicationDidFinishLaunching(); });
    std::cout << "VernioInputMethod started" << std::endl;
    const int status = QApplication::exec();
    // Sessions end first; then the queue finishes the learning it holds, while
    // everything its jobs read still exists.
    program.reset();
    engineQueue.reset();
    return status;
}
