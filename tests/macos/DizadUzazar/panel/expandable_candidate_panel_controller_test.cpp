// The candidate panel's state rules as one table: steps from a fresh panel,
// then the state, the answers and the callbacks.
#include "macos/DizadUzazar/panel/expandable_candidate_panel_controller.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvane::ime {
namespace {

// Checks the panel controller by replaying short step scripts on a fresh panel. A script runner
// turns each step into a controller call, and answers and callbacks go into one log in the order
// they happen; the final state and the log are then flattened into the strings the table expects.
// A recording window keeps the last state drawn, which has to match the panel's own. Separate
// tests cover what the scripts leave out: anchors, page counts, and the actions the window holds
// while the panel lives.
const ScreenRect kAnchor{100, 200, 2, 18};

// Keeps what the panel last handed to its window.
class RecordingWindow final : public CandidatePanelWindow {
public:
    // The panel hands its button actions to the window here; keeping them lets a test press the
    // buttons as a window would.
    void setActions(Actions given) override { actions = std::move(given); }
    void render(const CandidatePanelState& state) override {
        // A copy, so last shows what was drawn at that moment and does not follow later changes of
        // the panel.
        last = state;
        ++renders;
    }
    CandidatePanelState last;
    int renders = 0;
    Actions actions;
};

std::vector<std::string> candidates(int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back("c" + std::to_string(i));
    return list;
}

std::string answer(bool value) { return value ? "true" : "false"; }

// Steps, separated by ";": "show N" and "keep N" (show N candidates, page reset
// or preserved), "page D", "sel D", "expand", "collapse", "toggle", "click I",
// "pending", "loading", "failed", "hide". Answers and callbacks go to the log.
void run(ExpandableCandidatePanelController& panel, const std::string& steps, std::vector<std::string>& log) {
    std::istringstream all(steps);
    std::string step;
    while (std::getline(all, step, ';')) {
        std::istringstream words(step);
        std::string verb;
        int number = 0;
        // Splitting at ";" leaves a space before later steps, which this extraction skips. The
        // number stays 0 for verbs that take none.
        words >> verb >> number;
        // Where an answer is logged, the call runs before its entry is added, so callbacks come
        // ahead of the answer: "more,page:true". The other verbs log nothing themselves, and an
        // unknown verb fails the test instead of being passed over.
        if (verb == "show") panel.show(candidates(number), kAnchor, PageOnShow::reset);
        else if (verb == "keep") panel.show(candidates(number), kAnchor, PageOnShow::preserve);
        else if (verb == "page") log.push_back("page:" + answer(panel.movePage(number)));
        else if (verb == "sel") log.push_back("sel:" + answer(panel.moveSelection(number)));
        else if (verb == "expand") log.push_back("expand:" + answer(panel.setExpanded(Expansion::expanded)));
        else if (verb == "collapse") log.push_back("collapse:" + answer(panel.setExpanded(Expansion::collapsed)));
        else if (verb == "toggle") panel.toggleExpanded();
        else if (verb == "click") panel.selectCandidate(number);
        else if (verb == "pending") panel.setPending(kAnchor, EngineReadiness::ready);
        else if (verb == "loading") panel.setPending(kAnchor, EngineReadiness::loading);
        else if (verb == "failed") panel.setPending(kAnchor, EngineReadiness::failed);
        else if (verb == "hide") panel.hide();
        else ADD_FAILURE() << "unknown step " << step;
    }
}

// "shown none n=20 active=9 page=1 expanded", with " pending" while pending.
std::string summary(const CandidatePanelState& state) {
    // The visible flag, card and pending are reported apart from each other, and a hidden panel
    // still prints its list size and page. That is how the table can tell that hiding kept 20
    // candidates while resetting the page.
    const char* card = state.card == PanelCard::none ? "none" : state.card == PanelCard::loading ? "loading" : "failed";
    std::string text = std::string(state.visible ? "shown " : "hidden ") + card +
                       " n=" + std::to_string(state.candidates.size()) +
                       " active=" + std::to_string(state.activeCandidateIndex) +
                       " page=" + std::to_string(state.pageIndex) + (state.expanded ? " expanded" : " collapsed");
    return state.pending ? text + " pending" : text;
}

std::string joined(const std::vector<std::string>& log) {
    std::string text;
    for (const auto& entry : log) text += (text.empty() ? "" : ",") + entry;
    return text;
}

// The state and log strings are written exactly as summary and joined print them. Those return
// std::string, so the comparison is by text and not by pointer.
struct Case {
    const char* name;
    const char* steps;
    const char* state;
    const char* log;
};

// A page holds nine candidates, so index i lies on page i / 9 and 20 candidates fill pages 0 to 2.
// A page move highlights the first candidate of the page it reaches: page 5 of 20 stops at page 2,
// index 18. Moving past page 0 expands the panel, and a page move back to 0 collapses it, but a
// selection move back to page 0 leaves it expanded. Going forward from the last page fires the
// request for more and still answers true. A list of nine does not expand.
const Case kCases[] = {
    // Paging (11).
    {"nine: forward asks for more and stays collapsed on page 0", "show 9; sel 4; page 1",
     "shown none n=9 active=0 page=0 collapsed", "sel:true,more,page:true"},
    {"ten: forward goes to page 1, expands, highlights 9", "show 10; page 1",
     "shown none n=10 active=9 page=1 expanded", "page:true"},
    {"a hundred: three pages forward", "show 100; page 3", "shown none n=100 active=27 page=3 expanded", "page:true"},
    {"forward past the last page stops there", "show 20; page 5", "shown none n=20 active=18 page=2 expanded",
     "page:true"},
    {"forward on the last page asks for more, highlights its first", "show 20; page 2; sel 1; page 1",
     "shown none n=20 active=18 page=2 expanded", "page:true,sel:true,more,page:true"},
    {"backward to page 0 collapses", "show 20; page 1; page -1", "shown none n=20 active=0 page=0 collapsed",
     "page:true,page:true"},
    {"far backward lands on page 0 and collapses", "show 30; page 2; page -5",
     "shown none n=30 active=0 page=0 collapsed", "page:true,page:true"},
    {"backward short of page 0 stays expanded", "show 30; page 2; page -1",
     "shown none n=30 active=9 page=1 expanded", "page:true,page:true"},
    // Highlight (12).
    {"right from 8 leaves page 0: page 1, expanded", "show 20; sel 8; sel 1",
     "shown none n=20 active=9 page=1 expanded", "sel:true,sel:true"},
    {"right at the last candidate stays, still consumed", "show 20; sel 19; sel 1",
     "shown none n=20 active=19 page=2 expanded", "sel:true,sel:true"},
    {"left from 9 goes back to page 0 and stays expanded", "show 20; page 1; sel -1",
     "shown none n=20 active=8 page=0 expanded", "page:true,sel:true"},
    {"up clamps at the first candidate", "show 20; sel 3; sel -9", "shown none n=20 active=0 page=0 collapsed",
     "sel:true,sel:true"},
    {"within the page nothing expands", "show 20; sel 8", "shown none n=20 active=8 page=0 collapsed", "sel:true"},
    {"nothing shown: moves answer false", "page 1; sel 1", "hidden none n=0 active=0 page=0 collapsed",
     "page:false,sel:false"},
    // Expansion (13).
    {"nine: expanding changes nothing but answers true", "show 9; expand; toggle",
     "shown none n=9 active=0 page=0 collapsed", "expand:true"},
    {"ten: the button toggles", "show 10; toggle; toggle; toggle", "shown none n=10 active=0 page=0 expanded", ""},
    {"collapsing keeps the page", "show 20; page 1; collapse", "shown none n=20 active=9 page=1 collapsed",
     "page:true,collapse:true"},
    {"no candidates: expanding answers false", "expand", "hidden none n=0 active=0 page=0 collapsed",
     "expand:false"},
    // Pending and cards (9).
    {"pending: moves refused, clicks ignored, expansion still works", "show 20; pending; page 1; sel 1; click 2; expand",
     "shown none n=20 active=0 page=0 expanded pending", "page:false,sel:false,expand:true"},
    {"loading card replaces the list, keeps the highlight", "show 20; page 1; sel 2; loading; page 1",
     "shown loading n=0 active=11 page=0 collapsed pending", "page:true,sel:true,page:false"},
    {"failure card", "show 5; failed", "shown failed n=0 active=0 page=0 collapsed pending", ""},
    {"a hidden panel stays hidden when pending", "pending", "hidden none n=0 active=0 page=0 collapsed pending", ""},
    {"show ends pending and the card", "loading; show 5", "shown none n=5 active=0 page=0 collapsed", ""},
    // Hide (10) and show (2).
    {"hide keeps the list and resets the rest", "show 20; page 1; pending; hide",
     "hidden none n=20 active=0 page=0 collapsed", "page:true"},
    {"an empty list hides and resets", "show 20; page 1; show 0", "hidden none n=0 active=0 page=0 collapsed",
     "page:true"},
    {"a new list starts on page 0 and keeps the expansion", "show 20; page 1; show 20",
     "shown none n=20 active=0 page=0 expanded", "page:true"},
    {"preserving keeps page, highlight and expansion", "show 30; page 1; sel 2; keep 40",
     "shown none n=40 active=11 page=1 expanded", "page:true,sel:true"},
    {"preserving with a list ending before the page: its last page, first candidate", "show 40; page 4; keep 20",
     "shown none n=20 active=18 page=2 expanded", "page:true"},
    {"preserving with the highlight past the new end: the page's first", "show 20; page 1; sel 8; keep 12",
     "shown none n=12 active=9 page=1 expanded", "page:true,sel:true"},
    {"preserving an empty list hides", "show 20; page 1; keep 0", "hidden none n=0 active=0 page=0 collapsed",
     "page:true"},
    // Clicks (14).
    {"a click reports its index; outside the list nothing", "show 5; click 4; click 5; click -1",
     "shown none n=5 active=0 page=0 collapsed", "selected 4"},
};

TEST(ExpandableCandidatePanelControllerTest, StateTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The window is declared before the panel and so outlives it; both are new for each row,
        // so no state passes from one row to the next.
        RecordingWindow window;
        ExpandableCandidatePanelController panel(window);
        std::vector<std::string> log;
        panel.onRequestMore = [&] { log.push_back("more"); };
        panel.onCandidateSelected = [&](int index) { log.push_back("selected " + std::to_string(index)); };

        run(panel, c.steps, log);

        EXPECT_EQ(summary(panel.state()), c.state);
        EXPECT_EQ(joined(log), c.log);
        EXPECT_EQ(panel.activeCandidateIndex(), panel.state().activeCandidateIndex);
        EXPECT_EQ(panel.pageIndex(), panel.state().pageIndex);
        EXPECT_EQ(panel.isExpanded(), panel.state().expanded);
        // A window that was never drawn to still holds its default state, so the two are compared
        // only after at least one render.
        if (window.renders > 0) {
            EXPECT_EQ(window.last, panel.state()) << "the window draws the latest state";
        }
    }
}

TEST(ExpandableCandidatePanelControllerTest, TheWindowGetsTheListAndAnchorOfEveryShow) {
    RecordingWindow window;
    ExpandableCandidatePanelController panel(window);
    panel.show({"你好", "★拟好"}, kAnchor, PageOnShow::reset);
    EXPECT_EQ(window.renders, 1);
    EXPECT_TRUE(window.last.visible);
    EXPECT_EQ(window.last.candidates, (std::vector<std::string>{"你好", "★拟好"}));
    EXPECT_EQ(window.last.anchor, kAnchor);

    // Differs from kAnchor in x and y, so the checks below can tell which anchor was used. With
    // the engine ready the old list stays and so does its anchor; the loading card replaces the
    // list and takes the new one.
    const ScreenRect moved{300, 40, 2, 18};
    panel.setPending(moved, EngineReadiness::ready);
    EXPECT_TRUE(window.last.pending);
    EXPECT_EQ(window.last.anchor, kAnchor) << "stale candidates stay where they are";
    panel.setPending(moved, EngineReadiness::loading);
    EXPECT_EQ(window.last.anchor, moved) << "the card stands at the new caret";
    panel.hide();
    EXPECT_FALSE(window.last.visible);
}

TEST(ExpandableCandidatePanelControllerTest, PageArithmetic) {
    CandidatePanelState state;
    // The last page is (count - 1) / 9 for a non-empty list: 18 gives 17 / 9 = 1 and 19 gives 18 /
    // 9 = 2. An empty list still has page 0 and counts as one page.
    const std::vector<std::pair<int, std::pair<int, int>>> cases = {
        {0, {0, 1}}, {1, {0, 1}}, {9, {0, 1}}, {10, {1, 2}}, {18, {1, 2}}, {19, {2, 3}}, {100, {11, 12}}};
    for (const auto& [count, expected] : cases) {
        state.candidates = candidates(count);
        EXPECT_EQ(state.lastPage(), expected.first) << count;
        EXPECT_EQ(state.pageCount(), expected.second) << count;
    }
}

}  // namespace
}  // namespace orvane::ime

namespace orvane::ime {
namespace {

TEST(ExpandableCandidatePanelControllerTest, TheWindowsButtonsActOnThePanelWhileItLives) {
    RecordingWindow window;
    std::vector<int> clicked;
    {
        // The inner block ends the panel while the window lives on, so the window's actions can be
        // looked at afterwards.
        ExpandableCandidatePanelController panel(window);
        panel.onCandidateSelected = [&clicked](int index) { clicked.push_back(index); };
        panel.show(candidates(12), kAnchor, PageOnShow::reset);
        // 10 is an index into the whole list, accepted although the panel is still collapsed on
        // page 0, which ends at index 8.
        window.actions.selectCandidate(10);
        window.actions.toggleExpanded();
        EXPECT_TRUE(panel.isExpanded());
        panel.setPending(kAnchor, EngineReadiness::ready);
        window.actions.selectCandidate(3);  // ignored while pending
        EXPECT_EQ(clicked, std::vector<int>{10});
    }
    // The stored functions must be empty by now: they acted on the panel, and calling one after
    // its end would reach a destroyed object.
    EXPECT_FALSE(window.actions.selectCandidate) << "a panel that went leaves no action behind";
    EXPECT_FALSE(window.actions.toggleExpanded);
}

}  // namespace
}  // namespace orvane::ime
