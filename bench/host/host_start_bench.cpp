// Host start: from building the main window (bridge, components, the
// library in its view) to the view's first drawn frame, offscreen with the
// software backend, in a fresh window each time.
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/Runner/main_flutter_window.h"
#include "macos/Runner/neutral_components.h"
#include "tests/macos/Runner/fake_host_platform.h"

#include <QApplication>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orvane;

// The crash folder, the fakes and their clock are shared by all iterations; only the window is new
// each time.
void hostStartToFirstFrame(benchmark::State& state) {
    const QTemporaryDir crashFolder;
    host::testing::FakeHostPlatform fakes;
    base::VirtualClock& clock = fakes.clock;
    base::VirtualScheduler& scheduler = fakes.scheduler;
    // The starter captures by reference, so everything it names has to live outside the loop,
    // longer than each window.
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
        auto window = std::make_unique<host::MainFlutterWindow>(host::WindowEnvironment{
            .platform = fakes.platform(), .makeComponents = host::neutralHostComponents, .startLibrary = library});
        window->awakeFromNib();
        bool drawn = false;
        // Connected before show(), so the first frame cannot be missed. The window as context ends
        // the connection with it, and makes a signal from another thread set the flag on the
        // window's own thread, where the loop below reads it.
        QObject::connect(window->libraryView()->quickWindow(), &QQuickWindow::afterRendering, window.get(),
                         [&drawn] { drawn = true; });
        window->show();
        while (!drawn) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Tearing down the window is not part of a start. It also happens here while the flag its
        // connection writes to still exists.
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(hostStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // Both variables must be set before Qt reads them, so they precede the application object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
