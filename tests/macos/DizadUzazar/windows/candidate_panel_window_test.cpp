// The candidate panel's window offscreen: it draws exactly the model's
// layout at the model's place, reuses buttons, reports clicks, shows its
// cards, and is saved as a screenshot in each state.
#include "macos/DizadUzazar/windows/qt_candidate_panel_window.h"

#include <QAccessible>
#include <QApplication>

#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/DizadUzazar/panel/expandable_candidate_panel_controller.h"
#include "macos/DizadUzazar/windows/qt_candidate_text_measure.h"
#include "platform/screens/fake_screens.h"
#include "tests/macos/DizadUzazar/windows/surface_screenshot.h"

namespace orvane::ime::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// A real Qt window is driven through the panel controller and compared with what the layout and
// placement functions compute from the same state, text measure and screens. The model counts y
// upwards from the bottom, Qt downwards from the top, so the comparisons flip each rectangle
// first. Tests change the panel with calls such as show, movePage and setPending, then look at the
// window's frame, buttons and card. Time passes only through the virtual scheduler, which the
// spinner's turning depends on. Several tests run once per theme and save a screenshot of each
// state.
const screens::Screen kScreen{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
// In y-up coordinates the caret's lower edge is 400, so a panel placed 4 below it has its top edge
// at 396.
const ScreenRect kCaret{300, 400, 2, 20};

// Exactly one row of nine, so expanding the panel has nothing more to show.
const std::vector<std::string> kNihao = {"你好", "你", "尼", "泥", "拟", "你号", "逆", "腻", "★你好呀"};

// A hundred distinct Chinese candidates of one to three characters.
std::vector<std::string> hundredCandidates() {
    // Texts must be distinct because buttonsByText uses them as keys. The last digit of i picks
    // the first character and the tens digit the second: 0 gives "中", 10 gives "中国", and 57 gives
    // "活学" plus the suffix, "活学们".
    const std::vector<std::string> syllables = {"中", "国", "人", "民", "大", "学", "生", "活", "工", "作"};
    std::vector<std::string> list;
    for (int i = 0; i < 100; ++i) {
        std::string text = syllables[static_cast<std::size_t>(i % 10)];
        if (i >= 10) text += syllables[static_cast<std::size_t>(i / 10)];
        if (i >= 50) text += "们";
        list.push_back(text);
    }
    return list;
}

// toRect rounds to the nearest whole number, which Qt's widget geometry needs.
QRect qtRect(const ScreenRect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height).toRect(); }

class CandidatePanelWindowTest : public ::testing::Test {
protected:
    CandidatePanelWindowTest() {
        // Records the indexes the controller reports, in click order.
        panel_.onCandidateSelected = [this](int index) { clicked_.push_back(index); };
    }

    // Computed afresh from the panel's present state, with the very measure and screens the window
    // was given. Call it after the change under test; an older result no longer describes the
    // panel.
    CandidatePanelLayout modelLayout() const {
        return layoutCandidatePanel(panel_.state(), measure_, candidatePanelScreenWidth(panel_.state().anchor, screens_));
    }

    // The window's frame, its Qt geometry and every button equal the model's, flipped.
    void expectWindowMatchesModel() {
        const CandidatePanelLayout layout = modelLayout();
        // Placement is computed here on its own, so the window's position is checked and not just
        // its size.
        const events::ScreenPoint origin = placeCandidatePanel(layout.width, layout.height, panel_.state().anchor, screens_);
        EXPECT_EQ(window_.frame(), (ScreenRect{origin.x, origin.y, layout.width, layout.height}));
        // The window flips against the screen's height of 900: a top edge at 396 becomes a Qt y of
        // 900 - 396 = 504.
        EXPECT_EQ(window_.widget().geometry(),
                  qtRect(screens::toTopLeftOrigin(window_.frame(), kScreen.frame.height)));
        const auto buttons = window_.candidateButtons();
        // Stops this helper before the loop indexes both lists side by side; the calling test
        // carries on.
        ASSERT_EQ(buttons.size(), layout.buttons.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const CandidateButtonLayout& model = layout.buttons[i];
            // Button frames are relative to the panel, so they flip against the panel's height and
            // not the screen's.
            EXPECT_EQ(buttons[i]->geometry(), qtRect(screens::toTopLeftOrigin(model.frame, layout.height))) << i;
            EXPECT_EQ(buttons[i]->toolTip().toStdString(), model.text);
            EXPECT_EQ(buttons[i]->label().toStdString(), model.label);
            EXPECT_EQ(buttons[i]->accessibleName().toStdString(), model.accessibleName);
            EXPECT_EQ(buttons[i]->isHighlighted(), model.highlighted);
        }
        // isVisibleTo asks whether the button would show once its window does, so the answer does
        // not depend on the window being on screen.
        EXPECT_EQ(window_.disclosureButton().isVisibleTo(&window_.widget()), layout.disclosureFrame.has_value());
        if (layout.disclosureFrame) {
            EXPECT_EQ(window_.disclosureButton().geometry(),
                      qtRect(screens::toTopLeftOrigin(*layout.disclosureFrame, layout.height)));
            EXPECT_EQ(window_.disclosureButton().toolTip().toStdString(), layout.disclosureTooltip);
            EXPECT_EQ(window_.disclosureButton().accessibleName().toStdString(), layout.disclosureTooltip);
        }
    }
    // The tool tip holds the model's full text, which makes it usable as a key. Equal texts would
    // collapse into one entry, so the map's size also tells that the texts are distinct.
    std::map<std::string, CandidateButton*> buttonsByText() const {
        std::map<std::string, CandidateButton*> byText;
        for (CandidateButton* button : window_.candidateButtons()) byText[button->toolTip().toStdString()] = button;
        return byText;
    }

    // The order matters: members are built from top to bottom, and the scheduler, window and
    // controller take earlier members in their constructors. Destruction runs the other way,
    // controller first.
    base::VirtualClock clock_;
    base::VirtualScheduler scheduler_{clock_};
    screens::FakeScreens screens_{{kScreen}};
    QtCandidateTextMeasure measure_;
    QtCandidatePanelWindow window_{screens_, measure_, scheduler_};
    ExpandableCandidatePanelController panel_{window_};
    std::vector<int> clicked_;
};

TEST_F(CandidatePanelWindowTest, NineCandidatesDrawTheModelBelowTheCaret) {
    for (const Theme theme : {Theme::light, Theme::dark}) {
        // Must come before show and live until the screenshot is saved, since its destructor puts
        // the previous palette back.
        const ThemeScope scope(theme);
        panel_.show(kNihao, kCaret, PageOnShow::reset);
        ASSERT_TRUE(window_.isShown());
        expectWindowMatchesModel();
        // With y growing upwards, y plus height is the top edge: 400 - 4 = 396.
        EXPECT_EQ(window_.frame().y + window_.frame().height, kCaret.y - 4);
        // The user keeps typing into another application, so the panel must appear without taking
        // the keyboard focus or activating itself.
        EXPECT_TRUE(window_.widget().windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(window_.widget().windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window_.widget().testAttribute(Qt::WA_ShowWithoutActivating));
        saveSurfaceScreenshot(window_.widget(), "ime-panel-collapsed-9", theme);
    }
}

TEST_F(CandidatePanelWindowTest, TheExpandedGridOnPageThreeOfAHundredDrawsTheModel) {
    for (const Theme theme : {Theme::light, Theme::dark}) {
        const ThemeScope scope(theme);
        panel_.show(hundredCandidates(), kCaret, PageOnShow::reset);
        // The reset in show returns to page 0 in the second theme's pass too, so a move by 3 ends
        // on the same page both times. Moving the page also opens the grid.
        ASSERT_TRUE(panel_.movePage(3));
        expectWindowMatchesModel();
        // Five rows of nine. The grid begins one row above the current page: page 3 starts at
        // index 27, so the first button is 27 - 9 = 18.
        ASSERT_EQ(window_.candidateButtons().size(), 45u);
        EXPECT_EQ(window_.candidateButtons().front()->index(), 18);
        EXPECT_TRUE(window_.disclosureButton().pointsUp());
        saveSurfaceScreenshot(window_.widget(), "ime-panel-expanded-page3", theme);
    }
}

TEST_F(CandidatePanelWindowTest, APageMoveReusesTheButtonsOfUnchangedTexts) {
    panel_.show(hundredCandidates(), kCaret, PageOnShow::reset);
    const auto firstPage = buttonsByText();
    ASSERT_TRUE(panel_.movePage(1));
    const auto grid = buttonsByText();
    // The first page is still the grid's top row, so its buttons must be the same objects. at()
    // throws if one of the texts has gone.
    for (const auto& [text, button] : firstPage) EXPECT_EQ(grid.at(text), button) << text;
    EXPECT_EQ(grid.size(), 45u);  // the grid: five rows from page 0
    // Counted after the grid has settled, so that only the selection move can add to them.
    const int resizes = window_.resizeCount();
    const int moves = window_.moveCount();
    ASSERT_TRUE(panel_.moveSelection(1));  // within the page: same size, same place
    EXPECT_EQ(window_.resizeCount(), resizes);
    EXPECT_EQ(window_.moveCount(), moves);
    panel_.show(kNihao, kCaret, PageOnShow::reset);  // "你好" … share no text with the list before
    for (const auto& [text, button] : buttonsByText()) {
        // Old pointers are only compared, never followed, as those buttons may no longer exist.
        for (const auto& [oldText, oldButton] : grid) EXPECT_NE(button, oldButton) << text;
    }
    expectWindowMatchesModel();
}

TEST_F(CandidatePanelWindowTest, AResizeKeepsTheTopLeftCornerUntilPlacementMovesIt) {
    panel_.show(kNihao, kCaret, PageOnShow::reset);
    const ScreenRect collapsed = window_.frame();
    ASSERT_TRUE(panel_.setExpanded(Expansion::expanded));  // nine: nothing changes
    EXPECT_EQ(window_.frame(), collapsed);
    // The longer list is shown collapsed first, so the expansion that follows is a real resize.
    panel_.show(hundredCandidates(), kCaret, PageOnShow::reset);
    ASSERT_TRUE(panel_.setExpanded(Expansion::expanded));
    // Expanded on page 0: five rows start at the caret's line, placed 4 below it.
    EXPECT_EQ(window_.frame().y + window_.frame().height, kCaret.y - 4);
    // Five rows of 30 and 4 more make 154.
    EXPECT_EQ(window_.frame().height, 30 * 5 + 4);
}

TEST_F(CandidatePanelWindowTest, ClicksReportTheirIndexExceptWhilePending) {
    panel_.show(hundredCandidates(), kCaret, PageOnShow::reset);
    ASSERT_TRUE(panel_.movePage(2));
    window_.candidateButtons().at(10)->click();  // grid from index 9: the second row's second
    // The callback gets the index in the whole list, 9 + 10 = 19, and not the button's position in
    // the grid.
    EXPECT_THAT(clicked_, ElementsAre(19));
    // The grid is open here because of the page move, so this click closes it.
    window_.disclosureButton().click();
    EXPECT_FALSE(panel_.isExpanded());
    panel_.setPending(kCaret, EngineReadiness::ready);
    for (CandidateButton* button : window_.candidateButtons()) EXPECT_FALSE(button->isEnabled());
    window_.candidateButtons().at(0)->click();
    // Still the single entry from before: the click on the disabled button reported nothing.
    EXPECT_THAT(clicked_, ElementsAre(19));
}

TEST_F(CandidatePanelWindowTest, PendingCandidatesStayDisabledWhereTheyAre) {
    for (const Theme theme : {Theme::light, Theme::dark}) {
        const ThemeScope scope(theme);
        panel_.show(kNihao, kCaret, PageOnShow::reset);
        const ScreenRect frame = window_.frame();
        // The caret is now 300 further right. The frame must not follow, because the candidates
        // shown still belong to the earlier input.
        panel_.setPending({600, 400, 2, 20}, EngineReadiness::ready);
        EXPECT_EQ(window_.frame(), frame);
        EXPECT_EQ(window_.candidateButtons().size(), kNihao.size());
        saveSurfaceScreenshot(window_.widget(), "ime-panel-pending", theme);
    }
}

TEST_F(CandidatePanelWindowTest, TheLoadingCardSpinsAndTheFailureCardDoesNot) {
    for (const Theme theme : {Theme::light, Theme::dark}) {
        const ThemeScope scope(theme);
        panel_.show(kNihao, kCaret, PageOnShow::reset);
        // Unlike the ready state, loading replaces the candidates with a card of fixed size.
        panel_.setPending(kCaret, EngineReadiness::loading);
        EXPECT_EQ(window_.frame().width, 276);
        EXPECT_EQ(window_.frame().height, 62);
        EXPECT_TRUE(window_.candidateButtons().empty());
        EXPECT_EQ(window_.cardTitle(), QStringLiteral("正在加载完整词库"));
        EXPECT_EQ(window_.cardDetail(), QStringLiteral("正在读取词库与输入索引，请稍候…"));
        EXPECT_TRUE(window_.spinner().isVisibleTo(&window_.widget()));
        const int phase = window_.spinner().phase();
        // No real waiting: the scheduler runs what falls due within these 250 ms at once.
        scheduler_.advanceBy(250ms);
        EXPECT_NE(window_.spinner().phase(), phase) << "the spinner turns";
        // 62 - 20 - 22 = 20, so here the flip leaves y as it was.
        EXPECT_EQ(window_.spinner().geometry(), QRect(14, 20, 22, 22));  // (14, 20) from the bottom of 62
        saveSurfaceScreenshot(window_.widget(), "ime-panel-loading", theme);

        // Goes straight from loading to failed, without a show in between. The spinner must be
        // stopped as well as hidden, or it would go on turning unseen.
        panel_.setPending(kCaret, EngineReadiness::failed);
        EXPECT_EQ(window_.cardTitle(), QStringLiteral("完整词库加载失败"));
        EXPECT_EQ(window_.cardDetail(), QStringLiteral("请重新切换输入法后重试"));
        EXPECT_FALSE(window_.spinner().isVisibleTo(&window_.widget()));
        EXPECT_FALSE(window_.spinner().isSpinning());
        saveSurfaceScreenshot(window_.widget(), "ime-panel-failed", theme);

        // Returning to candidates has to clear the card's texts and bring the full layout back; it
        // also leaves a plain panel for the next theme.
        panel_.show(kNihao, kCaret, PageOnShow::reset);
        EXPECT_TRUE(window_.cardTitle().isEmpty());
        expectWindowMatchesModel();
    }
}

TEST_F(CandidatePanelWindowTest, HidingTakesTheWindowOffTheScreen) {
    panel_.show(kNihao, kCaret, PageOnShow::reset);
    panel_.hide();
    EXPECT_FALSE(window_.isShown());
    panel_.setPending(kCaret, EngineReadiness::ready);
    EXPECT_FALSE(window_.isShown()) << "a hidden panel stays hidden while pending";
    // An empty list has nothing to draw, so show must not open the window.
    panel_.show({}, kCaret, PageOnShow::reset);
    EXPECT_FALSE(window_.isShown());
}

}  // namespace
}  // namespace orvane::ime::testing
