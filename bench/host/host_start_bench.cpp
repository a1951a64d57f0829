// Host start: from building the main window (bridge, components, the
// library in its view) to the view's first drawn frame, offscreen with the
// software backend, in a fresh window each time.
#include "base/qt/qt_main_thread_poster.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/Runner/main_flutter_window.h"
#include "macos/Runner/neutral_components.h"
#include "platform/accessibility/accessibility.h"
#include "platform/audio/fake_audio_hardware.h"
#include "platform/pasteboard/pasteboard.h"
#include "platform/prefs/recording_preference_store.h"
#include "platform/system_info/system_info.h"
#include "platform/workspace/recording_workspace.h"

#include <QApplication>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orvane;

void hostStartToFirstFrame(benchmark::State& state) {
    const QTemporaryDir crashFolder;
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    base::QtMainThreadPoster mainThread;
    prefs::RecordingPreferenceStore preferences;
    workspace::RecordingWorkspace workspace;
    system_info::FixedSystemInfo systemInfo;
    audio::FakeAudioHardware audioHardware;
    audio::FakeMicrophoneAuthorization microphone;
    accessibility::RecordingAccessibility accessibility;
    pasteboard::FakePasteboard pasteboard;
    host::LaunchActionQueue launchActions;
    const host::LibraryStarter library = [&](app::HostServices services) {
        app::EntryOptions options{
            .clock = &clock,
            .scheduler = &scheduler,
            .initializeCrashReporter = [&](base::Scheduler& crashScheduler) {
                return app::CrashReporter::initialize(
                    crashScheduler, {.folder = crashFolder.path().toStdString(), .baseUrl = "https://api.orvane.example"});
            },
        };
        return app::runMain(services, std::move(options));
    };
    for (auto _ : state) {
        auto window = std::make_unique<host::MainFlutterWindow>(host::WindowEnvironment{.platform = {.scheduler = scheduler,
                                                     .mainThread = mainThread,
                                                     .preferences = preferences,
                                                     .workspace = workspace,
                                                     .systemInfo = systemInfo,
                                                     .audioHardware = audioHardware,
                                                     .microphone = microphone,
                                                     .accessibility = accessibility,
                                                     .pasteboard = pasteboard,
                                                     .launchActions = launchActions},
                                        .makeComponents = host::neutralHostComponents,
                                        .startLibrary = library});
        window->awakeFromNib();
        bool drawn = false;
        QObject::connect(window->libraryView()->quickWindow(), &QQuickWindow::afterRendering, window.get(),
                         [&drawn] { drawn = true; });
        window->show();
        while (!drawn) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(hostStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
