// The status capsule drawn with Qt Widgets, offscreen: its geometry, texts
// and buttons against the model, its window behaviour, and screenshots.
#include "macos/Runner/overlay/macos_voice_status_overlay.h"
#include "macos/Runner/overlay/qt_overlay_panels.h"

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/events/fake_system_input_state.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/screens/fake_screens.h"
#include "tests/macos/DizadUzazar/windows/surface_screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::host::testing {
namespace {

using channels::ValueMap;
using ::testing::ElementsAre;

// Drives the real Qt panels through the overlay controller and compares what the widgets show with
// the model and with hand-written values. A value map goes to the overlay, the virtual scheduler
// runs the queued drawing, and the tests then read widgets by object name, click them, or save a
// picture. Clicks come back as action strings in a shared list, and copied text lands in a fake
// pasteboard. Nothing can be checked until the scheduler has run, so show() bundles the update,
// the turn and Qt's own event handling.
class OverlayPanelsTest : public ::testing::Test {
protected:
    OverlayPanelsTest() {
        overlay.setActionHandler([this](const std::string& action) { actions.push_back(action); });
        // The point lies inside the one fake screen, so placement by mouse position finds that
        // screen.
        input.setMouseLocation({700, 400});
    }

    // Updates are queued, so the scheduler has to run before the panel reflects the map.
    // Processing Qt's events afterwards lets pending layout and paint work finish before geometry
    // is read.
    QWidget& show(const ValueMap& map) {
        overlay.update(&map);
        scheduler.runDue();
        QApplication::processEvents();
        return *panels->mainPanel();
    }

    static QLabel* label(QWidget& panel, const char* name) { return panel.findChild<QLabel*>(QString::fromUtf8(name)); }
    static QPushButton* button(QWidget& panel, const char* name) {
        return panel.findChild<QPushButton*>(QString::fromUtf8(name));
    }
    static void screenshot(QWidget& panel, const std::string& name) {
        ime::testing::saveSurfaceScreenshot(panel, "voice-overlay-" + name, ime::testing::Theme::light);
    }

    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    pasteboard::FakePasteboard board;
    // Frame first, then the visible part, with y growing upward: 80 is kept free at the bottom and
    // 900 - (80 + 795) = 25 at the top.
    screens::FakeScreens screens{{screens::Screen{{0, 0, 1440, 900}, {0, 80, 1440, 795}}}};
    events::FakeSystemInputState input;
    // The overlay takes ownership through the unique_ptr built on the next line. This raw pointer
    // is kept to reach the widgets and must not be deleted here.
    QtOverlayPanels* panels = new QtOverlayPanels();
    // Declared after the scheduler and the fakes it is given, so it is built after them and
    // destroyed before them.
    MacosVoiceStatusOverlay overlay{{scheduler, board, screens, input}, std::unique_ptr<OverlayPanels>(panels)};
    std::vector<std::string> actions;
};

// One overlay serves every row in turn, so a size, text or button state left over from an earlier
// row would show up in a later one.
TEST_F(OverlayPanelsTest, EveryCompactSizeIsDrawnAsTheModelSays) {
    struct Case {
        std::string name;
        ValueMap map;
        QSize size;
        // Whether the right button can be pressed. It is written by hand, so the widget is checked
        // against this table as well as against the model.
        bool finishEnabled;
    };
    const std::vector<Case> cases = {
        {"recording", {{"visible", true}}, {248, 58}, true},
        {"recording-microphone",
         {{"visible", true}, {"seconds", 75}, {"microphoneLabel", "MacBook Pro 麦克风"}}, {340, 58}, true},
        {"recording-text",
         {{"visible", true}, {"seconds", 12}, {"text", "今天下午三点在会议室讨论新版本的发布计划和时间安排"}}, {260, 58}, true},
        {"recording-text-microphone",
         {{"visible", true}, {"seconds", 3}, {"text", "你好世界"}, {"microphoneLabel", "外置 USB 麦克风"}}, {340, 58}, true},
        {"recording-action",
         {{"visible", true}, {"actionLabel", "选择麦克风"}, {"action", "chooseMicrophone"}}, {340, 58}, true},
        {"recording-action-microphone",
         {{"visible", true}, {"actionLabel", "换一个"}, {"action", "chooseMicrophone"}, {"microphoneLabel", "内建麦克风"}},
         {380, 58}, true},
        {"starting", {{"visible", true}, {"state", "starting"}, {"title", "正在启动麦克风"}}, {248, 58}, false},
        {"processing", {{"visible", true}, {"state", "processing"}, {"subtitle", "正在整理文字"}}, {210, 58}, false},
        {"done", {{"visible", true}, {"state", "done"}, {"subtitle", "已输入到当前应用"}}, {178, 58}, false},
        {"error", {{"visible", true}, {"state", "error"}, {"subtitle", "网络连接失败，请稍后再试"}}, {178, 58}, false},
        {"permission-action",
         {{"visible", true}, {"state", "permission"}, {"title", "需要麦克风权限"}, {"subtitle", "请在系统设置中允许"},
          {"actionLabel", "前往设置"}, {"action", "openMicrophoneSettings"}},
         {340, 64}, true},
        {"permission", {{"visible", true}, {"state", "permission"}, {"title", "需要辅助功能权限"}}, {300, 64}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QWidget& panel = show(row.map);
        const OverlayPresentation& model = *overlay.lastPresentation();
        EXPECT_EQ(panel.size(), row.size);
        EXPECT_TRUE(panel.isVisible());
        // The lines hold the model's text, cut where it does not fit, never beyond the capsule.
        for (const auto& [name, line] : {std::pair{"firstLine", model.firstLine}, std::pair{"secondLine", model.secondLine}}) {
            QLabel* shown = label(panel, name);
            ASSERT_NE(shown, nullptr);
            const QString full = QString::fromStdString(line.text);
            const QString text = shown->text();
            // A difference means that the text was cut, and the ellipsis (U+2026) shows at which
            // end. Head truncation keeps the end of the text in view, tail truncation its
            // beginning.
            if (text != full) {
                EXPECT_TRUE(line.truncation == Truncation::head ? text.startsWith(QChar(0x2026)) : text.endsWith(QChar(0x2026)))
                    << text.toStdString();
            }
            const QRect rightButton = button(panel, "rightButton")->geometry();
            // QRect::right() is left + width - 1, so this asks for at least nine free pixels. A
            // line ending at 128 has right() 127 and passes before a button at 138, since 127 <
            // 129.
            EXPECT_LT(shown->geometry().right(), rightButton.left() - 9) << "the line runs under the button";
            // 216 is the narrowest panel that holds a 120 wide line beside a 28 wide button: 46 +
            // 120 + 10 + 28 + 12. The 210 and 178 wide rows fall below it and are exempt.
            if (panel.width() >= 216) {
                EXPECT_GE(shown->width(), 120);
            }
            EXPECT_EQ(shown->toolTip(), QString::fromStdString(line.tooltip));
        }
        QPushButton* right = button(panel, "rightButton");
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(right->text(), QString::fromStdString(model.rightButton.title));
        EXPECT_EQ(right->isEnabled(), model.rightButton.enabled);
        EXPECT_EQ(right->isEnabled(), row.finishEnabled);
        // Keeps the right inset of 12 for narrow and wide buttons alike, because the edge is
        // measured and not the button's left side.
        EXPECT_LE(right->geometry().right(), panel.width() - 12);
        EXPECT_EQ(button(panel, "closeButton")->geometry().left(), 12);
        screenshot(panel, row.name);
    }
}

// Clicks go through the real widgets, which ties each drawn button to the string the action
// handler receives. The list is compared once at the end, so the order of the reports counts too.
TEST_F(OverlayPanelsTest, ButtonsClickedReportTheirActions) {
    QWidget& panel = show({{"visible", true}, {"state", "permission"}, {"actionLabel", "前往设置"},
                           {"action", "openAccessibilitySettings"}});
    QTest::mouseClick(button(panel, "rightButton"), Qt::LeftButton);
    // Without a state the map means recording, so the same right button now finishes the recording
    // where it opened the settings before.
    QWidget& recording = show({{"visible", true}});
    QTest::mouseClick(button(recording, "rightButton"), Qt::LeftButton);
    QTest::mouseClick(button(recording, "closeButton"), Qt::LeftButton);
    EXPECT_THAT(actions, ElementsAre("openAccessibilitySettings", "finishRecording", "cancelRecording"));
}

// copyEnabled selects the result layout, which puts its whole text into the first label. The
// sample is too long for two lines, so it needs both the line break and the ellipsis.
TEST_F(OverlayPanelsTest, TheResultLayoutWrapsToTwoLinesAndCopies) {
    QWidget& panel = show({{"visible", true},
                           {"copyEnabled", true},
                           {"text", "当前没有外部输入框处于焦点，这段文字已经整理好了，可以点击右边的复制按钮，"
                                    "然后粘贴到任何你想要的地方继续编辑和使用"}});
    // 465 is the result layout's width on a 1440 wide screen; the compact sizes do not apply here.
    EXPECT_EQ(panel.size(), QSize(465, 58));
    QLabel* text = label(panel, "firstLine");
    ASSERT_NE(text, nullptr);
    // One newline character means two lines: the wrapping is done in the label's text itself.
    EXPECT_EQ(text->text().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(text->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(button(panel, "rightButton")->text(), QStringLiteral("复制"));
    // The result layout uses an inset of 10, against 12 in the compact one.
    EXPECT_EQ(button(panel, "closeButton")->geometry().left(), 10);
    screenshot(panel, "result");
    QTest::mouseClick(button(panel, "rightButton"), Qt::LeftButton);
    // The click's effect on the window is awaited through the scheduler, so the panel is looked at
    // after this turn.
    scheduler.runDue();
    EXPECT_FALSE(panel.isVisible());
    ASSERT_EQ(board.items().size(), 1u);
    EXPECT_TRUE(board.items().front().front().data.starts_with("当前没有外部输入框"));
}

// Follows one notice window through three updates: too long, short, and absent.
TEST_F(OverlayPanelsTest, TheNoticeSitsAboveCutAtItsTailAndLetsClicksThrough) {
    std::string notice;
    // 200 characters, far more than the widest notice can show.
    for (int index = 0; index < 40; ++index) notice += "网络有点慢";
    QWidget& panel = show({{"visible", true}, {"notice", notice}});
    QWidget* shown = panels->noticePanel();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->width(), 430);
    // QRect::bottom() is the last row inside, so adding 1 gives the first row below the notice,
    // and 8 is the gap. With the capsule's top at 724, a 34 high notice starts at 682 and bottom()
    // is 715.
    EXPECT_EQ(shown->geometry().bottom() + 1 + 8, panel.geometry().top());
    QLabel* line = shown->findChild<QLabel*>(QStringLiteral("noticeLine"));
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026)));
    // The tooltip carries the uncut notice, since the label holds the shortened text.
    EXPECT_EQ(line->toolTip(), QString::fromStdString(notice));
    // The window flag lets mouse events pass to whatever lies beneath the notice.
    EXPECT_TRUE(shown->windowFlags().testFlag(Qt::WindowTransparentForInput));
    screenshot(*shown, "notice-long");
    show({{"visible", true}, {"notice", "已切换到外置麦克风"}});
    // The window fetched before the second update is measured again, so the notice has to be
    // resized in place, here down to the minimum width.
    EXPECT_EQ(shown->width(), 220);
    screenshot(*shown, "notice-short");
    // A map without a notice must take the old one away while the capsule itself is still asked to
    // be visible.
    show({{"visible", true}});
    EXPECT_FALSE(shown->isVisible());
}

// The application being dictated into must keep the keyboard focus. One flag refuses focus for the
// window, and the attribute keeps the act of showing it from activating it, so both are needed.
TEST_F(OverlayPanelsTest, CapsulesNeverTakeTheFocus) {
    QWidget& panel = show({{"visible", true}});
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    overlay.hide();
    // Hiding is given a scheduler turn, like showing, before visibility is checked.
    scheduler.runDue();
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace
}  // namespace orvane::host::testing
