// Applying UI states to the shell with 80 history records bound (the most
// the history holds): a level tick while recording must create no item and
// cost well under a millisecond; replacing the 80 records makes their rows
// anew and nothing else.
#include "app/ui/module_item_factory.h"
#include "app/ui/platform_profile.h"
#include "app/ui/shell_view_model.h"
#include "app/ui/state/app_ui_bridge.h"
#include "app/ui/theme/font_setup.h"
#include "bench/support/item_census.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace orvane;
using bench::runEventLoopOnce;

// The shell, and the history rows later views draw bound to the same model.
constexpr const char* kShellWithHistory = R"(
import QtQuick
import Orvane.Ui
Item {
    id: host
    required property ShellViewModel shellModel
    required property AppUiBridge bridge
    property int rowsCreated: 0
    AiInputAppShell { anchors.fill: parent; model: host.shellModel }
    Column {
        Repeater {
            model: host.bridge.history
            delegate: Text {
                required property string outputText
                text: outputText
                Component.onCompleted: host.rowsCreated += 1
            }
        }
    }
}
)";

// The prefix goes into every record's id, so states made with different prefixes have no id in
// common. Records run from newest to oldest, a minute apart: number 1 lies 60 s before the base
// time, number 80 lies 4800 s before it.
app::ui::AppUiState stateWithHistory(const std::string& idPrefix) {
    app::ui::AppUiState state;
    state.appVersion = QStringLiteral("1.0.12");
    for (int number = 1; number <= 80; ++number) {
        app::DictationHistory record;
        record.id = idPrefix + std::to_string(number);
        record.createdAt = base::Instant::fromSecondsSinceEpoch(1709600820 - 60 * number);
        record.outputText = "第 " + std::to_string(number) + " 条语音记录";
        record.rawText = record.outputText;
        state.history.push_back(std::move(record));
    }
    // Sets the state a level tick belongs to: the ticks change the level and the seconds while
    // recording stays on.
    state.keyboard.isRecording = true;
    return state;
}

// History rows made since the start (each as it completes), beside the
// census of every other item.
class CreationCount {
public:
    // The host must already exist with its first rows completed, as both baselines are taken here.
    // rows() reads host_, so host_ has to stay declared ahead of rowsBefore_.
    CreationCount(QQuickItem& root, QQuickItem& host) : items_(root), host_(host), rowsBefore_(rows()) {}
    int rowsCreated() const { return rows() - rowsBefore_; }
    int treeGrowth() const { return items_.treeGrowth(); }
    int startItemsGone() const { return items_.startItemsGone(); }

private:
    // The QML counter only goes up, so a row that is made and dropped again still shows, whereas
    // the size of the tree would hide it.
    int rows() const { return host_.property("rowsCreated").toInt(); }

    bench::ItemCensus items_;
    QQuickItem& host_;
    int rowsBefore_;
};

class ShellWithHistory {
public:
    explicit ShellWithHistory(const app::ui::AppUiState& state) {
        window_.resize(1120, 760);
        // Applied before the QML exists, so the first 80 rows are made with the shell and not by a
        // later change that a benchmark would count.
        bridge_.apply(state);
        // Both objects go in as initial properties because the QML declares them required:
        // creation fails without them.
        host_ = items_.createFromSource(kShellWithHistory, QStringLiteral("ShellWithHistory"),
                                        {{QStringLiteral("shellModel"), QVariant::fromValue(&model_)},
                                         {QStringLiteral("bridge"), QVariant::fromValue(&bridge_)}},
                                        *window_.contentItem(), *window_.contentItem());
        host_->setSize(window_.size());
        window_.show();
        runEventLoopOnce();
    }
    app::ui::AppUiBridge& bridge() { return bridge_; }
    QQuickItem& root() { return *window_.contentItem(); }
    QQuickItem& host() { return *host_; }

private:
    // The window goes first, before the objects its bindings read.
    QQmlEngine engine_;
    // prepared() adds the import path and hands the same engine back, so the path is in place
    // before the factory is constructed.
    app::ui::ModuleItemFactory items_{prepared(engine_)};
    app::ui::AppUiBridge bridge_;
    // Built on the bridge, hence declared after it and destroyed before it.
    app::ui::ShellViewModel model_{bridge_, app::ui::PlatformProfile{}};
    QQuickWindow window_;
    QQuickItem* host_ = nullptr;

    static QQmlEngine& prepared(QQmlEngine& engine) {
        app::ui::addModuleImportPath(engine);
        return engine;
    }
};

void levelTickWith80Records(benchmark::State& state) {
    ShellWithHistory shell(stateWithHistory("history-"));
    // A copy of what is already shown, so each tick differs from the state before it in the level
    // and the seconds alone and the history stays equal.
    app::ui::AppUiState next = shell.bridge().state();
    CreationCount creations(shell.root(), shell.host());
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        // The level climbs in steps of 0.01 and falls back to 0 at every hundredth tick; the
        // seconds, by integer division, change at every tenth. Tick 250 gives a level of 0.5 and
        // 25 seconds.
        next.keyboard.recordingLevel = (tick % 100) / 100.0;
        next.keyboard.recordingSeconds = tick / 10;
        shell.bridge().apply(next);
        runEventLoopOnce();
    }
    // Growth is cut off at 0 so that a shrinking tree can't cancel out rows that were made. One
    // row swapped for another gives 1 made + 0 growth + 1 gone = 2, though the tree kept its size.
    state.counters["items_created"] =
        creations.rowsCreated() + std::max(creations.treeGrowth(), 0) + creations.startItemsGone();
}
BENCHMARK(levelTickWith80Records)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void replacing80Records(benchmark::State& state) {
    const app::ui::AppUiState first = stateWithHistory("a-");
    const app::ui::AppUiState second = stateWithHistory("b-");
    ShellWithHistory shell(first);
    CreationCount creations(shell.root(), shell.host());
    // The shell starts with the first state, so the second is applied first. Alternating from
    // there makes every iteration replace all 80 ids; applying the same state twice would change
    // no record.
    bool showingFirst = true;
    for (auto _ : state) {
        shell.bridge().apply(showingFirst ? second : first);
        showingFirst = !showingFirst;
        runEventLoopOnce();
    }
    // kAvgIterations divides the total by the iterations: 200 replacements of 80 rows make 16000
    // rows, reported as 80.
    state.counters["rows_created_per_replace"] =
        benchmark::Counter(creations.rowsCreated(), benchmark::Counter::kAvgIterations);
    // Rows went as their replacements came: the tree keeps its size.
    state.counters["tree_growth"] = creations.treeGrowth();
}
BENCHMARK(replacing80Records)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // Constructed before the benchmark library reads the arguments, so Qt has by then taken its
    // own options out of argc and argv. It must also exist before any window does.
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    app::ui::installFontFallbacks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
