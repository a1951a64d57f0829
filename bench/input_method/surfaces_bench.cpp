// The input method's surfaces on their own: the panel's layout and show for
// 9 and 45 candidates, a page move reusing buttons against a full rebuild,
// the renderability filter cold and warm, and a diagnostics record while off.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "base/system_clock.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/DizadUzazar/diagnostics/trace_file_diagnostics.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "macos/DizadUzazar/panel/expandable_candidate_panel_controller.h"
#include "macos/DizadUzazar/windows/font_renderability.h"
#include "macos/DizadUzazar/windows/qt_candidate_panel_window.h"
#include "macos/DizadUzazar/windows/qt_candidate_text_measure.h"
#include "platform/screens/fake_screens.h"

namespace orvane::ime::bench {
namespace {

// The second rectangle is 25 units shorter than the first. The width of 1440 is also what
// panelLayout hands to the layout, so both measure against the same width.
const screens::Screen kScreen{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
const ScreenRect kCaret{300, 400, 2, 20};

// Distinct Chinese candidates of one to three characters, from `offset` on.
std::vector<std::string> candidates(int count, int offset = 0) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) {
        std::u32string scalars;
        const int n = offset + i;
        // The first character alone keeps the texts of a list apart, because no list here is
        // longer than 2000. The other two depend on n: 3 gives one character, 1 gives two, and 5,
        // which is no multiple of 3 but is one of 5, gives three.
        scalars.push_back(U'\u4E00' + static_cast<char32_t>(n % 2000));
        if (n % 3 != 0) scalars.push_back(U'\u5000' + static_cast<char32_t>(n % 1500));
        if (n % 5 == 0) scalars.push_back(U'\u6000' + static_cast<char32_t>(n % 1000));
        list.push_back(QString::fromUcs4(scalars.data(), static_cast<qsizetype>(scalars.size())).toStdString());
    }
    return list;
}

// Members are built in this order and destroyed in reverse, and each one takes the earlier ones as
// arguments: the scheduler needs the clock, the window needs screens, measure and scheduler, and
// the panel needs the window. Reordering them would pass on objects that are not constructed yet.
// No benchmark moves the virtual clock.
struct PanelRig {
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    screens::FakeScreens screens{{kScreen}};
    QtCandidateTextMeasure measure;
    QtCandidatePanelWindow window{screens, measure, scheduler};
    ExpandableCandidatePanelController panel{window};
};

// Times the pure layout call, with no window or controller. The argument 45 picks a mode, not a
// list length: it lays out an expanded panel over 100 candidates, while 9 lays out a collapsed one
// over exactly 9.
void panelLayout(benchmark::State& state) {
    const QtCandidateTextMeasure measure;
    CandidatePanelState panel;
    panel.candidates = candidates(static_cast<int>(state.range(0)) == 45 ? 100 : 9);
    panel.expanded = state.range(0) == 45;
    panel.visible = true;
    for (auto _ : state) benchmark::DoNotOptimize(layoutCandidatePanel(panel, measure, 1440));
}

// A new list every time (nothing to reuse), as after each keystroke.
void panelShow(benchmark::State& state) {
    PanelRig rig;
    const bool grid = state.range(0) == 45;
    // Offset 5000 starts the second list at U+4E00 + 1000, since 5000 % 2000 is 1000, while the
    // first list begins at U+4E00 + 0. With at most 100 entries each, the two share no text. Both
    // are built here so that their cost stays out of the timing.
    const std::vector<std::vector<std::string>> lists = {candidates(grid ? 100 : 9, 0),
                                                         candidates(grid ? 100 : 9, 5000)};
    std::size_t turn = 0;
    for (auto _ : state) {
        rig.panel.show(lists[turn++ % 2], kCaret, PageOnShow::reset);
        // In grid mode a pass therefore times two calls, the show and the expansion after it.
        if (grid) rig.panel.setExpanded(Expansion::expanded);
    }
}

// Forward and back within the grid: most buttons keep their text.
void pageMoveReusingButtons(benchmark::State& state) {
    PanelRig rig;
    rig.panel.show(candidates(100), kCaret, PageOnShow::reset);
    // Done before the loop, so the timed moves start away from the first page.
    rig.panel.movePage(2);
    int delta = 1;
    for (auto _ : state) {
        rig.panel.movePage(delta);
        // The step alternates between +1 and -1, so the position returns every second pass and no
        // number of iterations can walk it off the end of the list.
        delta = -delta;
    }
}

// The same grid with texts that all change: every button is made anew.
void fullRebuild(benchmark::State& state) {
    PanelRig rig;
    const std::vector<std::vector<std::string>> lists = {candidates(100, 0), candidates(100, 5000)};
    // The loop increments before it indexes, so the first timed show takes lists[1] and already
    // differs from the lists[0] shown here. A post-increment would make the first pass show the
    // same texts again.
    std::size_t turn = 0;
    rig.panel.show(lists[0], kCaret, PageOnShow::reset);
    rig.panel.movePage(2);
    for (auto _ : state) {
        // Asks to keep the page reached by the untimed move, where panelShow asks for a reset.
        rig.panel.show(lists[++turn % 2], kCaret, PageOnShow::preserve);
        rig.panel.setExpanded(Expansion::expanded);
    }
}

// Per candidate: a fresh cache each pass (cold) or a filled one (warm).
void renderability(benchmark::State& state) {
    const bool warm = state.range(1) == 1;
    const std::vector<std::string> list = candidates(static_cast<int>(state.range(0)), 7000);
    auto filter = std::make_unique<FontRenderability>();
    // The warm case asks for every text once before timing, so the loop below finds only texts
    // this filter has already seen.
    if (warm) {
        for (const std::string& text : list) (void)filter->isRenderable(text);
    }
    for (auto _ : state) {
        if (!warm) {
            // Assigning the new filter also destroys the old one, and neither that nor the
            // construction belongs to the cost of a lookup.
            state.PauseTiming();
            filter = std::make_unique<FontRenderability>();
            state.ResumeTiming();
        }
        for (const std::string& text : list) benchmark::DoNotOptimize(filter->isRenderable(text));
    }
    // The rate flag multiplies the list size by the iterations and divides by the time; the invert
    // flag turns that into time per candidate. A pass of 180 microseconds over 90 candidates reads
    // as 2 microseconds.
    state.counters["per_candidate"] = benchmark::Counter(
        static_cast<double>(list.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The trace off: one lstat of the marker, no message built.
void diagnosticsRecordWhileOff(benchmark::State& state) {
    const base::SystemClock clock;
    engine::ManualJobQueue queue;
    TraceFileDiagnostics diagnostics(clock, queue,
                                     {std::filesystem::temp_directory_path() / "orvane-bench-no-marker",
                                      std::filesystem::temp_directory_path() / "orvane-bench-no-trace"});
    int built = 0;
    for (auto _ : state) {
        // The callback is the only place that builds the message, so the counter shows whether
        // record() ever asked for one.
        diagnostics.record([&built] {
            ++built;
            return std::string("input-text key=4");
        });
    }
    if (built != 0) state.SkipWithError("a message was built while the trace was off");
}

}  // namespace
}  // namespace orvane::ime::bench

int main(int argc, char** argv) {
    using namespace orvane::ime::bench;
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    // A value already in the environment wins; otherwise the run needs no display.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    // Qt removes the arguments it knows from argv first, and the benchmark library then parses
    // what is left. The object has to outlive the runs, since the panel's windows and fonts depend
    // on it.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("PanelLayout", panelLayout)->Arg(9)->Arg(45)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PanelShow", panelShow)->Arg(9)->Arg(45)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PageMoveReusingButtons", pageMoveReusingButtons)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FullRebuild", fullRebuild)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Renderability", renderability)
        ->Args({90, 0})->Args({90, 1})->Args({180, 0})->Args({180, 1})
        ->ArgNames({"candidates", "warm"})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DiagnosticsRecordWhileOff", diagnosticsRecordWhileOff)->Unit(benchmark::kNanosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
