// The panel's geometry with a fixed text metric: exact numbers for the
// visible candidates, columns, size, button frames, labels and placement.
#include "macos/DizadUzazar/panel/candidate_panel_layout.h"

#include <numeric>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "macos/DizadUzazar/panel/expandable_candidate_panel_controller.h"
#include "platform/screens/fake_screens.h"
#include "tests/macos/DizadUzazar/panel/fixed_text_measure.h"

namespace orvane::ime {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FixedTextMeasure;
using testing::numberedCandidates;

// Pins the panel's geometry to numbers that can be worked out by hand, using a text measure with
// fixed widths. The fixture feeds candidates through the controller's show and movePage, so the
// layout is computed from states the panel reaches by itself; the column and placement tests call
// their functions directly. Heights come to 30 per row plus 4, and y grows upwards, so lower rows
// have smaller y. The second rectangle of the screen is 25 shorter at the top than the first.
const screens::Screen kScreen{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
const ScreenRect kCaret{300, 400, 2, 20};

// The state the panel reaches through its own rules.
class PanelLayoutTest : public ::testing::Test {
protected:
    CandidatePanelLayout layout() const { return layoutCandidatePanel(panel_.state(), measure_, 1440); }
    std::vector<int> labelledIndexes(const CandidatePanelLayout& layout) const {
        std::vector<int> indexes;
        for (const auto& button : layout.buttons) {
            if (!button.label.empty()) indexes.push_back(button.index);
        }
        return indexes;
    }

    FixedTextMeasure measure_;
    NoCandidatePanelWindow window_;
    ExpandableCandidatePanelController panel_{window_};
};

TEST_F(PanelLayoutTest, NineCandidatesAreOneRowWithoutTheExpandButton) {
    panel_.show(numberedCandidates(9), kCaret, PageOnShow::reset);
    const CandidatePanelLayout nine = layout();
    EXPECT_EQ(nine.firstIndex, 0);
    EXPECT_EQ(nine.visibleCount, 9);
    EXPECT_EQ(nine.rows, 1);
    EXPECT_THAT(nine.columnWidths, ElementsAreArray(std::vector<double>(9, 40)));
    // Nine columns of 40 plus a margin of 4 on each side give 368; the last button starts at 4 + 8
    // * 40 = 324 and ends at 364.
    EXPECT_EQ(nine.width, 9 * 40 + 8);  // no extra 28
    EXPECT_EQ(nine.height, 34);
    EXPECT_FALSE(nine.disclosureFrame.has_value());
    EXPECT_EQ(nine.buttons.front().frame, (ScreenRect{4, 4, 40, 26}));
    EXPECT_EQ(nine.buttons.back().frame, (ScreenRect{324, 4, 40, 26}));
    EXPECT_EQ(nine.buttons.front().label, "1 ");
    EXPECT_EQ(nine.buttons.front().accessibleName, "候选词 1：一");
    EXPECT_TRUE(nine.buttons.front().highlighted);
}

TEST_F(PanelLayoutTest, TenCandidatesPageToTheGridWithTheLabelOneOnIndexNineOnly) {
    panel_.show(numberedCandidates(10), kCaret, PageOnShow::reset);
    const CandidatePanelLayout collapsed = layout();
    EXPECT_EQ(collapsed.visibleCount, 9);
    EXPECT_EQ(collapsed.width, 9 * 40 + 8 + 28);
    EXPECT_EQ(collapsed.disclosureFrame, (ScreenRect{364, 4, 28, 26}));
    EXPECT_EQ(collapsed.disclosureTooltip, "展开更多候选词（第 1/2 页，- 上一页，+ 或 = 下一页）");

    // Page 1 begins at index 9, but the grid starts one row earlier at 0, so the active page is
    // the second row. That row holds one candidate here, hence the single label.
    ASSERT_TRUE(panel_.movePage(1));
    const CandidatePanelLayout grid = layout();
    EXPECT_TRUE(panel_.isExpanded());
    EXPECT_EQ(grid.firstIndex, 0);
    EXPECT_EQ(grid.visibleCount, 10);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.height, 64);
    EXPECT_THAT(labelledIndexes(grid), ElementsAre(9));
    EXPECT_EQ(grid.buttons[0].frame, (ScreenRect{4, 34, 40, 26}));  // top row
    EXPECT_EQ(grid.buttons[9].frame, (ScreenRect{4, 4, 40, 26}));   // second row, 4 of margin below
    EXPECT_EQ(grid.buttons[9].accessibleName, "候选词 1：" + numberedCandidates(10)[9]);
    EXPECT_EQ(grid.buttons[0].accessibleName, "候选词：一");
    EXPECT_TRUE(grid.buttons[9].highlighted);
    EXPECT_EQ(grid.disclosureFrame, (ScreenRect{364, 34, 28, 26}));
    EXPECT_EQ(grid.disclosureTooltip, "收起候选词（第 2/2 页，- 上一页，+ 或 = 下一页）");
}

TEST_F(PanelLayoutTest, PageThreeOfAHundredShowsIndexes18To62WithLabelsOnTheSecondRow) {
    panel_.show(numberedCandidates(100), kCaret, PageOnShow::reset);
    // Page 3 starts at 3 * 9 = 27. The grid begins a row above, at 18, and shows 5 rows of 9, up
    // to 18 + 44 = 62; the labels cover 27 to 35.
    ASSERT_TRUE(panel_.movePage(3));
    const CandidatePanelLayout grid = layout();
    EXPECT_EQ(grid.firstIndex, 18);
    EXPECT_EQ(grid.visibleCount, 45);
    EXPECT_EQ(grid.rows, 5);
    EXPECT_EQ(grid.buttons.front().index, 18);
    EXPECT_EQ(grid.buttons.back().index, 62);
    std::vector<int> expected(9);
    std::iota(expected.begin(), expected.end(), 27);
    EXPECT_THAT(labelledIndexes(grid), ElementsAreArray(expected));
    EXPECT_EQ(grid.buttons[9].frame.y, 154 - 60);  // second row of H = 154
    EXPECT_EQ(grid.disclosureTooltip, "收起候选词（第 4/12 页，- 上一页，+ 或 = 下一页）");
}

TEST(CandidateColumnWidths, ShrinkFromTheRightAndNeverBelowForty) {
    FixedTextMeasure measure;
    CandidatePanelState state;
    // A column takes 24 plus 14 per letter, with 40 as the least, and the room is the screen width
    // less 24. The widths here add up to 818, which fits in 1416; at 376 the excess is 442, of
    // which column 5 gives 54 and column 3 the other 388, ending at 56.
    state.candidates = numberedCandidates(9);
    state.candidates[3] = std::string(30, 'w');  // 24 + 420
    state.candidates[5] = "abcde";                                                     // 24 + 70 = 94
    // The unshrunk widths leave a 1440 screen alone.
    EXPECT_THAT(candidateColumnWidths(state, 0, 9, 9, measure, 1440),
                ElementsAre(40, 40, 40, 444, 40, 94, 40, 40, 40));
    // A 400-wide screen allows 376: column 5 gives its 54 first, then column 3 the rest.
    EXPECT_THAT(candidateColumnWidths(state, 0, 9, 9, measure, 400),
                ElementsAre(40, 40, 40, 56, 40, 40, 40, 40, 40));
    // A screen too narrow for nine columns: every column stays at 40.
    EXPECT_THAT(candidateColumnWidths(state, 0, 9, 9, measure, 100),
                ElementsAreArray(std::vector<double>(9, 40)));
    EXPECT_THAT(candidateColumnWidths(state, 0, 0, 0, measure, 1440), ElementsAre());
}

TEST(CandidateColumnWidths, TheFirstColumnShrinksLast) {
    FixedTextMeasure measure;
    CandidatePanelState state;
    state.candidates = {std::string(30, 'w'), "b"};  // 444 and 40
    // The sum of 484 is 208 too wide, and the second column is already at 40, so the first gives
    // it all: 444 - 208 = 236.
    EXPECT_THAT(candidateColumnWidths(state, 0, 2, 2, measure, 300), ElementsAre(236, 40));  // 276 available
}

TEST(CandidatePanelPlacement, BelowTheCaretAboveNearTheBottomAndInsideTheScreen) {
    screens::FakeScreens screens{{kScreen}};
    struct Case {
        const char* name;
        ScreenRect anchor;
        events::ScreenPoint origin;
    };
    // Below the caret means 400 - 34 - 4 = 362. With the caret at y 20 that would be -18, under
    // the screen, so the panel goes above: 20 + 20 + 4 = 44. On the right, x is limited to 1440 -
    // 368 = 1072.
    const std::vector<Case> cases = {
        {"below", {300, 400, 2, 20}, {300, 362}},
        {"above near the bottom", {300, 20, 2, 20}, {300, 44}},
        {"pushed left near the right edge", {1300, 400, 2, 20}, {1072, 362}},
        {"no screen contains it: the main screen", {5000, 400, 2, 20}, {1072, 362}},
    };
    for (const Case& c : cases) EXPECT_EQ(placeCandidatePanel(368, 34, c.anchor, screens), c.origin) << c.name;
    EXPECT_EQ(placeCandidatePanel(2000, 34, {300, 400, 2, 20}, screens), (events::ScreenPoint{0, 362}))
        << "wider than the screen: sticks to its left edge";
}

TEST(CandidatePanelPlacement, OnASecondScreenAndWithoutAnyScreen) {
    screens::FakeScreens screens{{kScreen, {{1440, -200, 1024, 768}, {1440, -200, 1024, 743}}}};
    // The limits are the second screen's own: 1440 + 1024 - 368 = 2096, and y = -38 is allowed
    // because that screen reaches down to -200.
    EXPECT_EQ(placeCandidatePanel(368, 34, {2300, 0, 2, 20}, screens), (events::ScreenPoint{2096, -38}));
    EXPECT_EQ(candidatePanelScreenWidth({2300, 0, 2, 20}, screens), 1024);
    EXPECT_EQ(candidatePanelScreenWidth({9000, 0, 2, 20}, screens), 1440) << "the main screen's width";
    screens::FakeScreens none;
    // With no screen at all the functions still answer, with a width of 920 and the point (0, 0).
    EXPECT_EQ(candidatePanelScreenWidth({300, 400, 2, 20}, none), 920);
    EXPECT_EQ(placeCandidatePanel(368, 34, {300, 400, 2, 20}, none), (events::ScreenPoint{0, 0}));
}

}  // namespace
}  // namespace orvane::ime
