// The login page in code mode on a window: a tick of the send-code cooldown
// and a character typed into the code field must each apply without making
// or dropping a single item, well under a millisecond.
#include "app/ui/module_item_factory.h"
#include "app/ui/navigator.h"
#include "app/ui/pages/auth_login_page_model.h"
#include "app/ui/pages/auth_page_route.h"
#include "app/ui/pages/legal_page_opener.h"
#include "app/ui/route.h"
#include "app/ui/theme/font_setup.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/text_input/recording_text_input.h"
#include "bench/support/item_census.h"
#include "platform/web_view/recording_web_view.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace orvane;
using namespace std::chrono_literals;
using bench::runEventLoopOnce;

// Depth first, an item before its children, so the first visible match in child order wins. A
// hidden item that bears the name is passed over, but its children are still searched; null means
// no visible match below the item.
QQuickItem* findNamed(QQuickItem& item, const QString& name) {
    if (item.objectName() == name && item.isVisible()) return &item;
    for (QQuickItem* child : item.childItems()) {
        if (QQuickItem* found = findNamed(*child, name)) return found;
    }
    return nullptr;
}

// The page as the navigator's views push it, with a code already sent.
class LoginPageOnWindow {
public:
    // The steps build on each other: the import path has to be known before a page is pushed, the
    // root item is what the navigator draws into, and the opener of legal pages needs the
    // navigator. The closing turn of the event loop lets the page settle before a benchmark takes
    // its census.
    LoginPageOnWindow() {
        app::ui::addModuleImportPath(engine_);
        window_.resize(1120, 760);
        // Parented to the window's content item, which deletes it along with the window; root_
        // merely points at it.
        root_ = new QQuickItem(window_.contentItem());
        root_->setSize(window_.size());
        navigator_ = new app::ui::Navigator(*root_, items_, scheduler_);
        legalPages_.emplace(*navigator_, webViews_);
        app::ui::AuthCallbacks callbacks{
            .sendCode = [](std::string, std::string) -> QCoro::Task<std::optional<std::string>> {
                // Answers at once with a fixed code, so no network is involved in what is
                // measured.
                co_return std::optional<std::string>("246810");
            }};
        auto model = std::make_unique<app::ui::AuthLoginPageModel>(
            std::move(callbacks), app::ui::AuthPageServices{.navigator = *navigator_,
                                                            .legalPages = *legalPages_,
                                                            .textInput = textInput_});
        // The pointer is taken before the move below: the route receives the model, and the
        // benchmarks reach it through this pointer.
        model_ = model.get();
        app::ui::pushAuthPageRoute(*navigator_, QStringLiteral("AuthLoginPage"), std::move(model),
                                   QStringLiteral("auth"));
        window_.show();
        runEventLoopOnce();
    }

    app::ui::AuthLoginPageModel& model() { return *model_; }
    base::VirtualScheduler& scheduler() { return scheduler_; }
    QQuickWindow& window() { return window_; }
    QQuickItem& root() { return *window_.contentItem(); }
    // Throws when the item is absent or hidden, so a renamed field stops the run instead of
    // letting it time nothing.
    QQuickItem& named(const char* name) {
        QQuickItem* found = findNamed(root(), QString::fromLatin1(name));
        if (found == nullptr) throw std::runtime_error(std::string("no item ") + name);
        return *found;
    }

private:
    // Members are built in the order of declaration: the scheduler and the text input take the
    // clock, so it comes first and outlives both.
    base::VirtualClock clock_;
    base::VirtualScheduler scheduler_{clock_};
    web_view::RecordingWebViewPlatform webViews_;
    text_input::RecordingTextInput textInput_{clock_};
    // The window goes first, before the objects its bindings read.
    QQmlEngine engine_;
    app::ui::ModuleItemFactory items_{engine_};
    std::optional<app::ui::LegalPageOpener> legalPages_;
    QQuickWindow window_;
    QQuickItem* root_ = nullptr;
    app::ui::Navigator* navigator_ = nullptr;
    app::ui::AuthLoginPageModel* model_ = nullptr;
};

// A send starts the cooldown at 60; each iteration is one second's tick.
void cooldownTick(benchmark::State& state) {
    LoginPageOnWindow page;
    page.model().cooldown()->start();
    // Whatever the start of the cooldown changes on the page is settled here, before the census,
    // so that the counter covers just the ticks.
    runEventLoopOnce();
    bench::ItemCensus creations(page.root());
    for (auto _ : state) {
        // Restarting at 1 keeps the countdown from running out, which would measure the end of the
        // cooldown instead of a tick. From 60, 59 iterations bring it to 1 and the next one
        // restarts it first. The restart is untimed, but the census still covers it.
        if (page.model().cooldown()->secondsLeft() <= 1) {
            state.PauseTiming();
            page.model().cooldown()->start();
            runEventLoopOnce();
            state.ResumeTiming();
        }
        page.scheduler().advanceBy(1s);
        runEventLoopOnce();
    }
    state.counters["items_created"] = creations.itemsCreatedOrDropped();
    // Shows that the ticks reached the model. With 59 ticks to a round, 1000 iterations are 16
    // full rounds (944) and 56 ticks more, which leaves 60 - 56 = 4.
    state.counters["seconds_left"] = page.model().cooldown()->secondsLeft();
}
BENCHMARK(cooldownTick)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// One key event into the focused code field, through the window.
void typedCharacter(benchmark::State& state) {
    LoginPageOnWindow page;
    QQuickItem& code = *qvariant_cast<QQuickItem*>(page.named("authCodeField").property("input"));
    // Key events sent to the window go to the item with active focus, so the field needs it before
    // the first key. Focus is settled before the census as well, which keeps its effects out of
    // the count.
    code.forceActiveFocus();
    runEventLoopOnce();
    bench::ItemCensus creations(page.root());
    int typed = 0;
    for (auto _ : state) {
        // Keeps the text short, so that late iterations cost about what early ones do. The
        // clearing comes before the key of the same iteration: the 40th empties the field and then
        // types one character.
        if (++typed % 40 == 0) {
            state.PauseTiming();
            page.model().codeField()->clear();
            runEventLoopOnce();
            state.ResumeTiming();
        }
        // Click sends a press and a release. The character travels in the event's text, as the key
        // code itself is unknown.
        QTest::sendKeyEvent(QTest::Click, &page.window(), Qt::Key_unknown, QStringLiteral("7"), Qt::NoModifier);
        runEventLoopOnce();
    }
    state.counters["items_created"] = creations.itemsCreatedOrDropped();
    // Proof that the keys arrived: iteration 1000 is a multiple of 40, so it clears the field and
    // types once, leaving a length of 1.
    state.counters["model_text_length"] = static_cast<double>(page.model().codeField()->text().size());
}
BENCHMARK(typedCharacter)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

int main(int argc, char** argv) {
    // Both variables must be set before Qt reads them: the platform plugin is chosen while
    // QGuiApplication is constructed, the scene graph's backend when the first window needs it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded; later
    // calls have no effect.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    app::ui::installFontFallbacks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
