// The status capsule's rules without a window: sizes, lines, buttons, the
// Escape flag, queued presentations, copying, and where the capsules go.
#include "macos/Runner/overlay/macos_voice_status_overlay.h"
#include "macos/Runner/overlay/overlay_placement.h"

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/events/fake_system_input_state.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/screens/fake_screens.h"
#include "tests/macos/Runner/recording_overlay_panels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::host::testing {
namespace {

using channels::ValueMap;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the overlay's logic without drawing anything. The first tests call pure functions: a map
// is read into arguments, the arguments become a presentation, and further functions give panel
// sizes, row positions and screen frames. The later tests run the whole controller on a virtual
// scheduler with panels that merely record what they are told. There an update takes effect on the
// next scheduler turn, and button presses are played by calling the recorded handler. Placement is
// computed with y growing upward and is turned to y growing downward before it reaches the panels.
OverlayPresentation present(const ValueMap& map, std::optional<double> width = 1440) {
    return presentOverlay(readOverlayArguments(&map), width);
}

// The state decides first, then the content. Permission looks only at the action label, while
// processing, done and error have fixed sizes. Other states, unknown ones included, grow with what
// they show: 248 bare, 260 with text, 340 with an action or a microphone, 380 with both.
TEST(OverlayPresentationRules, CompactSizesFollowTheStateTable) {
    struct Case {
        const char* state;
        const char* text;
        const char* actionLabel;
        const char* microphone;
        OverlaySize size;
    };
    const Case cases[] = {
        {"permission", "", "前往设置", "", {340, 64}}, {"permission", "x", "", "USB", {300, 64}},
        {"processing", "x", "a", "m", {210, 58}},     {"done", "", "", "", {178, 58}},
        {"error", "x", "", "", {178, 58}},            {"recording", "", "a", "m", {380, 58}},
        {"starting", "x", "a", "", {340, 58}},        {"recording", "x", "", "m", {340, 58}},
        {"text", "x", "", "", {260, 58}},             {"recording", "", "", "m", {340, 58}},
        {"anything", "", "", "", {248, 58}},
    };
    for (const Case& row : cases) {
        // The leading std::string makes the plus signs join text instead of adding to char
        // pointers.
        SCOPED_TRACE(std::string(row.state) + "/" + row.text + "/" + row.actionLabel + "/" + row.microphone);
        EXPECT_EQ(compactPanelSize(row.state, row.text, row.actionLabel, row.microphone), row.size);
    }
    // Without a known screen width the result panel is 390 wide.
    EXPECT_EQ(resultPanelSize(std::nullopt), (OverlaySize{390, 58}));
    // The three widths agree with the screen's width less 72, held between 360 and 465: 500 gives
    // 428, 300 would give 228 and takes 360, and 1440 would give 1368 and takes 465.
    EXPECT_EQ(resultPanelSize(300), (OverlaySize{360, 58}));
    EXPECT_EQ(resultPanelSize(500), (OverlaySize{428, 58}));
    EXPECT_EQ(resultPanelSize(1440), (OverlaySize{465, 58}));
}

// Covers what each state shows and which fallback stands in for a missing, blank or wrongly typed
// value.
TEST(OverlayPresentationRules, LinesTitlesAndButtonsPerState) {
    struct Case {
        const char* name;
        ValueMap map;
        std::string first;
        // Head for recognized text, so that its newest words stay visible; tail for fixed titles.
        Truncation firstTruncation;
        std::string second;
        std::string rightTitle;
        bool rightEnabled;
        // Cancels while a recording is starting or running and merely closes the capsule in the
        // processing, done and error states.
        OverlayAction left;
        // Kept apart from the left button: the blank-state row offers cancelling by button but
        // does not accept Escape.
        bool escape;
    };
    // Seconds lose their fraction and are held at zero: 75.9 shows 01:15 and -5 shows 00:00. A
    // warning subtitle takes the place of the clock line even when a microphone is named. The
    // error row ignores its own title, while starting uses the one it is given. A state of the
    // wrong type counts as missing and so as recording with Escape, unlike a blank one.
    const std::vector<Case> cases = {
        {"visible alone", {{"visible", true}}, "正在听写", Truncation::tail, "00:00 · 再按快捷键结束", "✓", true,
         OverlayAction::cancelRecording, true},
        {"recording with text and microphone",
         {{"visible", true}, {"state", "recording"}, {"seconds", 75.9}, {"text", " 今天天气 "}, {"microphoneLabel", "USB 麦克风"}},
         "今天天气", Truncation::head, "01:15 · 麦克风 · USB 麦克风", "✓", true, OverlayAction::cancelRecording, true},
        {"recording with text", {{"visible", true}, {"text", "你好"}, {"seconds", -5}}, "你好", Truncation::head,
         "00:00 · 正在实时识别", "✓", true, OverlayAction::cancelRecording, true},
        {"silence warning", {{"visible", true}, {"subtitle", "没听到明显声音，请检查"}}, "正在听写", Truncation::tail,
         "没听到明显声音，请检查", "✓", true, OverlayAction::cancelRecording, true},
        {"microphone warning", {{"visible", true}, {"subtitle", "请检查麦克风"}, {"microphoneLabel", "m"}}, "正在听写",
         Truncation::tail, "请检查麦克风", "✓", true, OverlayAction::cancelRecording, true},
        {"starting", {{"visible", true}, {"state", "starting"}, {"title", "准备中"}}, "准备中", Truncation::tail,
         "再次按快捷键结束录音", "✓", false, OverlayAction::cancelRecording, true},
        {"processing without title", {{"visible", true}, {"state", "processing"}, {"title", ""}}, "整理中",
         Truncation::tail, "再次按快捷键结束录音", "✓", false, OverlayAction::closeOverlay, false},
        {"done", {{"visible", true}, {"state", "done"}, {"subtitle", "已上屏"}}, "完成", Truncation::tail, "已上屏", "✓",
         false, OverlayAction::closeOverlay, false},
        {"error", {{"visible", true}, {"state", "error"}, {"title", "出错了"}}, "异常", Truncation::tail,
         "再次按快捷键结束录音", "!", false, OverlayAction::closeOverlay, false},
        {"empty state draws as recording without Escape", {{"visible", true}, {"state", " "}}, "正在听写",
         Truncation::tail, "00:00 · 再按快捷键结束", "✓", true, OverlayAction::cancelRecording, false},
        {"wrong types take defaults", {{"visible", true}, {"state", 3}, {"title", true}, {"seconds", "9"}}, "正在听写",
         Truncation::tail, "00:00 · 再按快捷键结束", "✓", true, OverlayAction::cancelRecording, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const OverlayPresentation shown = present(row.map);
        EXPECT_EQ(shown.layout, OverlayPresentation::Layout::compact);
        EXPECT_EQ(shown.firstLine.text, row.first);
        EXPECT_EQ(shown.firstLine.truncation, row.firstTruncation);
        EXPECT_EQ(shown.secondLine.text, row.second);
        EXPECT_EQ(shown.rightButton.title, row.rightTitle);
        // The action is the same in every row, also where the button is disabled, so the enabled
        // flag is what tells the states apart.
        EXPECT_EQ(shown.rightButton.action, OverlayAction::finishRecording);
        EXPECT_EQ(shown.rightButton.enabled, row.rightEnabled);
        EXPECT_EQ(shown.leftButton.action, row.left);
        EXPECT_EQ(shown.acceptsEscapeCancellation, row.escape);
    }
}

// With both a label and an action, the right button turns from the small mark into a wide button
// with the label on it.
TEST(OverlayPresentationRules, ThePermissionStateOffersItsActionButton) {
    const OverlayPresentation shown = present({{"visible", true}, {"state", "permission"}, {"actionLabel", "前往设置"},
                                               {"action", "openMicrophoneSettings"}, {"microphoneLabel", "USB"}});
    EXPECT_EQ(shown.panelSize, (OverlaySize{340, 64}));
    EXPECT_TRUE(shown.rightIsPrimaryAction);
    // The 86 wide button is the one that compactRowLayout gets as its second argument in the 340
    // wide row below.
    EXPECT_EQ(shown.rightButton, (OverlayButton{"前往设置", OverlayAction::performPrimaryAction, true, {86, 28}}));
    // The second line's tooltip carries the microphone's name even though the permission state has
    // its own texts.
    EXPECT_EQ(shown.secondLine.tooltip, "USB");
    // A label without an action is no action button.
    EXPECT_FALSE(present({{"visible", true}, {"state", "permission"}, {"actionLabel", "前往设置"}}).rightIsPrimaryAction);
}

// Two ways lead to this layout: copyEnabled, or the state "text". The shown text is the first that
// is not empty among the text, the subtitle and a fixed hint.
TEST(OverlayPresentationRules, TheResultLayoutShowsTheTextOrTheSubtitle) {
    struct Case {
        ValueMap map;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{{"visible", true}, {"copyEnabled", true}, {"text", "结果"}, {"subtitle", "s"}}, "结果"},
        {{{"visible", true}, {"copyEnabled", true}, {"subtitle", "没有外部输入框"}}, "没有外部输入框"},
        {{{"visible", true}, {"state", "text"}, {"subtitle", ""}}, "再次按快捷键结束录音"},
    };
    for (const Case& row : cases) {
        // 1000 is wide enough for the full 465, so the screen does not narrow the panel here.
        const OverlayPresentation shown = present(row.map, 1000);
        EXPECT_EQ(shown.layout, OverlayPresentation::Layout::result);
        EXPECT_EQ(shown.panelSize, (OverlaySize{465, 58}));
        EXPECT_EQ(shown.firstLine.text, row.shown);
        // This is the string that the copy button puts on the pasteboard, so it has to match what
        // the user sees.
        EXPECT_EQ(shown.resultText, row.shown);
        EXPECT_EQ(shown.leftButton.action, OverlayAction::closeOverlay);
        EXPECT_EQ(shown.rightButton, (OverlayButton{"复制", OverlayAction::copyResultText, true, {54, 28}}));
    }
}

// The four numbers are the left button's x, the text's x, the text's width and the right button's
// x.
TEST(OverlayPresentationRules, RowsKeepTheirInsetsAndTheTextClearOfTheButtons) {
    struct Case {
        double panel;
        double right;
        RowLayout row;
    };
    // For 248 with a 28 wide button the text gets 248 - 74 - 28 = 146 and the button sits at 248 -
    // 12 - 28 = 208. At 216 the same sum gives 114 and is raised to 120, which ends at 166,
    // exactly 10 before the button at 176. At 210 a width of 120 would break that gap, so the text
    // takes 170 - 10 - 46 = 114.
    const Case cases[] = {
        {248, 28, {12, 46, 146, 208}},   // the panel width less 74 less the button
        {340, 86, {12, 46, 180, 242}},   // with the primary action button
        {260, 28, {12, 46, 158, 220}},
        {216, 28, {12, 46, 120, 176}},   // the 120 minimum, just fitting
        {210, 28, {12, 46, 114, 170}},   // too narrow for the minimum: the room between the buttons
        {178, 28, {12, 46, 82, 138}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.panel);
        const RowLayout laid = compactRowLayout(row.panel, row.right);
        EXPECT_EQ(laid, row.row);
        // Stated apart from the table so that a new row with wrong numbers still fails when the
        // text would come closer than 10 to the button.
        EXPECT_LE(laid.textX + laid.textWidth + 10, laid.rightButtonX);
    }
    // The copy button is 54 wide with an inset of 10, hence 465 - 10 - 54 = 401. The text ends at
    // 44 + 345 = 389, which leaves 12 free.
    EXPECT_EQ(resultRowLayout(465), (RowLayout{10, 44, 345, 401}));
}

// All frames in this test have y growing upward, so a larger y is higher on the screen.
TEST(OverlayPlacement, PanelsStayOnTheScreenUnderTheMouse) {
    const screens::Screen left{{0, 0, 1440, 900}, {0, 80, 1440, 795}};
    const screens::Screen right{{1440, 0, 800, 600}, {1440, 0, 800, 575}};
    screens::FakeScreens screens({left, right});
    EXPECT_EQ(overlayScreen(screens, {1600, 300}), right);
    EXPECT_EQ(overlayScreen(screens, {-50, -50}), left);  // no screen under the mouse: the main one
    // Changing the main index shows that the fallback follows the main screen and not the first in
    // the list.
    screens.setMainIndex(1);
    EXPECT_EQ(overlayScreen(screens, {-50, -50}), right);
    // With no screens there is no fallback either, and callers get an empty optional.
    EXPECT_EQ(overlayScreen(screens::FakeScreens(), {0, 0}), std::nullopt);

    // Centred in the visible frame and 38 above its lower edge: x is (1440 - 248) / 2 = 596 and y
    // is 80 + 38 = 118.
    EXPECT_EQ(mainPanelFrame(left.visibleFrame, {248, 58}), (screens::Rect{596, 118, 248, 58}));
    // Never wider than the visible width less 48.
    EXPECT_EQ(mainPanelFrame({0, 0, 300, 500}, {380, 58}).width, 252);

    // The notice is centred on this panel and sits 8 above it: x is 596 + 124 - 150 = 570 and y is
    // 118 + 58 + 8 = 184.
    const screens::Rect panel{596, 118, 248, 58};
    EXPECT_EQ(noticePanelFrame(panel, 300, left.visibleFrame), (screens::Rect{570, 184, 300, 34}));
    // Held 16 inside the left and right edges and 16 below the top.
    EXPECT_EQ(noticePanelFrame({0, 118, 100, 58}, 300, left.visibleFrame).x, 16);
    // Centring would give 1400 + 50 - 150 = 1300, past the right limit, so the notice is pulled
    // back to 1124.
    EXPECT_EQ(noticePanelFrame({1400, 118, 100, 58}, 300, left.visibleFrame).x, 1440 - 16 - 300);
    // 8 above the panel would be 860 + 58 + 8 = 926. The limit is 825, so here the notice gives up
    // its gap to stay on the screen.
    EXPECT_EQ(noticePanelFrame({600, 860, 100, 58}, 300, left.visibleFrame).y, 80 + 795 - 16 - 34);
    // The width is the text's width plus 34, held between 220 and 430. 10 would give 44 and 2000
    // would give 2034, so both ends of the range are met.
    EXPECT_EQ(noticeWidth(10), 220);
    EXPECT_EQ(noticeWidth(300), 334);
    EXPECT_EQ(noticeWidth(2000), 430);
}

// Runs the controller with recording panels in place of windows. Tests call update(), then
// nextTurn(), then read what the panels were told; between the two calls nothing has been drawn
// yet.
class OverlayController : public ::testing::Test {
protected:
    OverlayController() {
        overlay->setActionHandler([this](const std::string& action) { actions.push_back(action); });
        input.setMouseLocation({700, 400});
    }

    bool update(const ValueMap& map) { return overlay->update(&map); }
    // Runs what is due on the virtual scheduler, which stands for one pass of the event loop.
    void nextTurn() { scheduler.runDue(); }

    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    pasteboard::FakePasteboard board;
    screens::FakeScreens screens{{screens::Screen{{0, 0, 1440, 900}, {0, 80, 1440, 795}}}};
    events::FakeSystemInputState input;
    // Owned by the overlay through the unique_ptr below, so this pointer must not be used once the
    // overlay has been reset.
    RecordingOverlayPanels* panels = new RecordingOverlayPanels();
    // Held by pointer so that a test can destroy the overlay while work is still queued.
    std::unique_ptr<MacosVoiceStatusOverlay> overlay = std::make_unique<MacosVoiceStatusOverlay>(
        MacosVoiceStatusOverlay::Services{scheduler, board, screens, input}, std::unique_ptr<OverlayPanels>(panels));
    std::vector<std::string> actions;
};

// Two updates within one turn must lead to one drawing, with the later state.
TEST_F(OverlayController, OnlyTheNewestQueuedPresentationDraws) {
    EXPECT_TRUE(update({{"visible", true}, {"state", "recording"}}));
    EXPECT_TRUE(update({{"visible", true}, {"state", "processing"}}));
    EXPECT_THAT(panels->mains, IsEmpty());  // nothing before the next turn
    nextTurn();
    ASSERT_EQ(panels->mains.size(), 1u);
    // This title belongs to processing, so the recording presentation queued before it was
    // dropped.
    EXPECT_EQ(panels->mains.front().presentation.firstLine.text, "整理中");
    // y-up placement turned into y-down once: 900 - 118 - 58.
    EXPECT_EQ(panels->mains.front().frame, (screens::Rect{615, 724, 210, 58}));

    EXPECT_TRUE(update({{"visible", true}}));
    // The hide replaces the show queued just before it, so the count of drawings stays at one.
    EXPECT_TRUE(update({{"visible", false}}));
    nextTurn();
    EXPECT_EQ(panels->mains.size(), 1u);
    EXPECT_FALSE(panels->mainVisible);
    EXPECT_FALSE(overlay->acceptsEscapeCancellation());
    // A missing map is accepted as well and answered with true.
    EXPECT_TRUE(overlay->update(nullptr));
}

// Acceptance is used up by the first Escape and comes back when a starting or recording
// presentation is drawn. This lets a repeated key press report one cancellation, not several.
TEST_F(OverlayController, EscapeIsAcceptedOnceAfterEachStartOrRecording) {
    update({{"visible", true}, {"state", "starting"}});
    nextTurn();
    EXPECT_TRUE(overlay->cancelRecordingByEscape());
    EXPECT_FALSE(overlay->cancelRecordingByEscape());
    update({{"visible", true}, {"state", "processing"}});
    nextTurn();
    EXPECT_FALSE(overlay->cancelRecordingByEscape());
    update({{"visible", true}, {"state", "recording"}});
    nextTurn();
    EXPECT_TRUE(overlay->cancelRecordingByEscape());
    // An empty state is drawn like a recording but does not renew the acceptance, so it cannot
    // cancel.
    update({{"visible", true}, {"state", ""}});
    nextTurn();
    EXPECT_FALSE(overlay->cancelRecordingByEscape());
    // Four Escapes or more were tried, but just the two accepted ones reported an action.
    EXPECT_THAT(actions, ElementsAre("cancelRecording", "cancelRecording"));
}

TEST_F(OverlayController, ButtonsReportTheirActions) {
    update({{"visible", true}, {"state", "permission"}, {"actionLabel", "前往设置"}, {"action", "openMicrophoneSettings"}});
    nextTurn();
    // The primary action has no fixed name: it reports the string that came in the map's "action"
    // entry.
    panels->handler(OverlayAction::performPrimaryAction);
    panels->handler(OverlayAction::cancelRecording);
    panels->handler(OverlayAction::finishRecording);
    EXPECT_THAT(actions, ElementsAre("openMicrophoneSettings", "cancelRecording", "finishRecording"));
    panels->handler(OverlayAction::closeOverlay);
    nextTurn();
    EXPECT_FALSE(panels->mainVisible);
    // Closing is handled by the overlay itself and adds nothing to the three reports.
    EXPECT_EQ(actions.size(), 3u);
}

// Each round shows the result again after the previous copy hid it, so the rows also prove that
// the overlay can be reused.
TEST_F(OverlayController, CopyingPutsTheResultOnThePasteboardUnmarkedAndHides) {
    struct Case {
        ValueMap map;
        std::string copied;
    };
    // What is copied follows the display: the text, else the subtitle, else the fixed hint. The
    // last row's subtitle is a single space and counts as empty.
    const std::vector<Case> cases = {
        {{{"visible", true}, {"copyEnabled", true}, {"text", "结果文字"}}, "结果文字"},
        {{{"visible", true}, {"copyEnabled", true}, {"subtitle", "副标题"}}, "副标题"},
        {{{"visible", true}, {"copyEnabled", true}, {"subtitle", " "}}, "再次按快捷键结束录音"},
    };
    for (const Case& row : cases) {
        update(row.map);
        nextTurn();
        ASSERT_TRUE(panels->mainVisible);
        panels->handler(OverlayAction::copyResultText);
        nextTurn();
        // Comparing the whole list shows that there is one item with the plain text type alone,
        // and that the previous round's item was replaced.
        EXPECT_EQ(board.items(), (std::vector<pasteboard::Item>{{{std::string(pasteboard::kPlainTextType), row.copied}}}));
        EXPECT_FALSE(panels->mainVisible);
    }
    // Copying stays inside the overlay and is not reported through the action handler.
    EXPECT_THAT(actions, IsEmpty());
}

TEST_F(OverlayController, TheNoticeIsClampedAndHeldInsideTheScreen) {
    // Long enough to reach the maximum: with 34 added around the text, any text wider than 396 is
    // held at 430.
    update({{"visible", true}, {"notice", std::string(200, 'x')}});
    nextTurn();
    ASSERT_EQ(panels->notices.size(), 1u);
    EXPECT_EQ(panels->notices.back().second.width, 430);
    EXPECT_EQ(panels->notices.back().second.height, 34);
    update({{"visible", true}, {"notice", "短"}});
    nextTurn();
    EXPECT_EQ(panels->notices.back().second.width, 220);
    // 8 above the main capsule, in y-down: 900 - (118 + 58 + 8) - 34.
    EXPECT_EQ(panels->notices.back().second.y, 682);
    EXPECT_TRUE(panels->noticeVisible);
    // A notice of blanks counts as none and hides the one on display.
    update({{"visible", true}, {"notice", "  "}});
    nextTurn();
    EXPECT_FALSE(panels->noticeVisible);
}

// Losing the screens must not lose the update: the new state is still drawn, just without a new
// position.
TEST_F(OverlayController, WithoutAScreenThePanelIsDrawnWhereItWas) {
    update({{"visible", true}});
    nextTurn();
    screens.setScreens({});
    update({{"visible", true}, {"state", "processing"}});
    nextTurn();
    ASSERT_EQ(panels->mains.size(), 2u);
    // An empty frame tells the panels to stay where they are. The size still travels in the
    // presentation, so the capsule can change its width.
    EXPECT_EQ(panels->mains.back().frame, std::nullopt);
    EXPECT_EQ(panels->mains.back().presentation.panelSize, (OverlaySize{210, 58}));
}

// A show, a hide and another show are requested, and the overlay is destroyed before any turn has
// run.
TEST_F(OverlayController, NothingQueuedRunsOnceTheOverlayIsGone) {
    update({{"visible", true}});
    overlay->hide();
    update({{"visible", true}});
    overlay.reset();
    nextTurn();
    // The turn must neither touch the destroyed overlay nor leave tasks behind in the scheduler.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

}  // namespace
}  // namespace orvane::host::testing
