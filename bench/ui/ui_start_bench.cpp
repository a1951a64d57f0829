// Cold start of the views: from the library's entry to the root's first
// drawn frame, in a fresh engine and window each time (offscreen, software).
#include "app/app_entry.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/channels/messenger_link.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orvane;

void rootToFirstFrame(benchmark::State& state) {
    const QTemporaryDir crashFolder;
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    for (auto _ : state) {
        // Made inside the timed loop, so that no iteration finds components the previous one had
        // already compiled in its engine. Declared before the window, the engine is also destroyed
        // after it.
        QQmlEngine engine;
        QQuickWindow window;
        window.resize(1120, 760);
        channels::MessengerLink channels;
        bool drawn = false;
        // Connected before the entry runs and the window is shown, so the first frame can't slip
        // by unseen and leave the loop below waiting.
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&drawn] { drawn = true; });
        app::EntryOptions options{
            .clock = &clock,
            .scheduler = &scheduler,
            .initializeCrashReporter = [&](base::Scheduler& crashScheduler) {
                return app::CrashReporter::initialize(
                    crashScheduler, {.folder = crashFolder.path().toStdString(), .baseUrl = "https://api.orvane.example"});
            },
        };
        auto application = app::runMain(
            {.engine = engine, .window = window, .messenger = channels.application(), .plugins = {}}, std::move(options));
        window.show();
        while (!drawn) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The application was handed references to the engine, the window and the channels, so it
        // goes while they still exist, and off the clock. Those three are destroyed at the end of
        // the body, after timing has resumed.
        state.PauseTiming();
        application.reset();
        state.ResumeTiming();
    }
}
// A fixed count keeps the run short, as each iteration is a whole start.
BENCHMARK(rootToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
