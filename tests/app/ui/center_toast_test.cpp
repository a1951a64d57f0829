// The centred toast under virtual time: replacement, durations, blank
// messages, taps going through, the entry animation and the 3-line limit.
#include "tests/support/view/view_test.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;
using Style = app::ui::Navigator::ToastStyle;

// Shows toasts through a test view's navigator and moves time by hand, so their life can be
// measured without waiting. show() passes the message on and then turns the events, so that the
// toast's item exists before a test looks it up by object name; a null item means that no toast is
// up. advanceTime is used to measure how long a toast stays, and stepAnimations to move its entry.
class CenterToastTest : public ViewTest {
protected:
    void show(const QString& message, Style style = Style::Info) {
        view().navigator().showCenterToast(message, style);
        view().processEvents();
    }
    QQuickItem* toast() { return view().findItem(QStringLiteral("centerToast")); }
    QString shownMessage() { return view().read(QStringLiteral("toastMessage"), "text").toString(); }
};

TEST_F(CenterToastTest, ANewToastReplacesTheOldOneAndStaysItsFullTimeFromItsOwnStart) {
    show(QStringLiteral("已复制"));
    view().advanceTime(500ms);
    show(QStringLiteral("已保存"));
    EXPECT_EQ(view().findItems(QStringLiteral("centerToast")).size(), 1);
    EXPECT_EQ(shownMessage(), QStringLiteral("已保存"));
    // This is 2290 ms after the first toast, whose 1.8 s would be over by now. Its timer must
    // therefore not take down the second one, which goes between 1790 and 1810 ms of its own time.
    view().advanceTime(1790ms);
    EXPECT_NE(toast(), nullptr);
    view().advanceTime(20ms);
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(CenterToastTest, AnErrorToastStaysTwoPointSixSeconds) {
    show(QStringLiteral("正在处理上一段语音"), Style::Error);
    // Up at 2590 ms and gone at 2610 ms brackets the 2.6 s; an info toast would have left at 1.8
    // s.
    view().advanceTime(2590ms);
    EXPECT_NE(toast(), nullptr);
    view().advanceTime(20ms);
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(CenterToastTest, ABlankMessageLeavesTheCurrentToastInPlace) {
    show(QStringLiteral("  已复制 "));
    QQuickItem* first = toast();
    EXPECT_EQ(shownMessage(), QStringLiteral("已复制"));
    show(QStringLiteral(" \t\n "));
    // The same pointer shows that the blank call neither closed the toast nor built a new one.
    EXPECT_EQ(toast(), first);
    view().advanceTime(1810ms);
    EXPECT_EQ(toast(), nullptr);
    // With no toast up, an empty message opens none.
    show(QString());
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(CenterToastTest, TapsGoThroughTheToast) {
    view().loadSource(R"(
import QtQuick
MouseArea { objectName: "below"; property int taps: 0; onClicked: taps += 1 }
)");
    show(QStringLiteral("已复制"));
    // The point lies 10 by 10 inside the toast's box, so the counter below can rise only if the
    // toast lets the tap through.
    view().clickAt(view().item(QStringLiteral("toastBox")).mapToScene(QPointF(10, 10)));
    EXPECT_EQ(view().read(QStringLiteral("below"), "taps").toInt(), 1);
}

TEST_F(CenterToastTest, ComesInOverOneHundredFortyMilliseconds) {
    show(QStringLiteral("已复制"));
    // Halfway through the 140 ms both values are still on their way, above 0.94 and below 1; the
    // second 70 ms bring the scale to exactly 1.
    view().stepAnimations(70ms);
    for (const char* property : {"scale", "opacity"}) {
        const double value = view().read(QStringLiteral("toastBox"), property).toDouble();
        EXPECT_GT(value, 0.94) << property;
        EXPECT_LT(value, 1.0) << property;
    }
    view().stepAnimations(70ms);
    EXPECT_DOUBLE_EQ(view().read(QStringLiteral("toastBox"), "scale").toDouble(), 1.0);
    view().saveScreenshots("info");
}

TEST_F(CenterToastTest, ALongMessageStopsAtThreeLinesInABoxAtMost320Wide) {
    // Eight times 12 characters make 96, too many for three lines in this box, so the text has to
    // be cut.
    show(QStringLiteral("登录已过期，请重新登录。").repeated(8), Style::Error);
    view().stepAnimations(200ms);
    QQuickItem& message = view().item(QStringLiteral("toastMessage"));
    EXPECT_EQ(message.property("lineCount").toInt(), 3);
    EXPECT_TRUE(message.property("truncated").toBool());
    EXPECT_LE(view().item(QStringLiteral("toastBox")).width(), 320);
    view().saveScreenshots("long-error");
}

TEST_F(CenterToastTest, ANarrowWindowKeepsThirtyFourFromEachSide) {
    view({.windowSize = {300, 600}});
    show(QStringLiteral("登录已过期，请重新登录。").repeated(4));
    // Mapping to the scene includes the box's scale, so the 140 ms entry must be over before its
    // edges are measured.
    view().stepAnimations(200ms);
    const QRectF box = view().item(QStringLiteral("toastBox")).mapRectToScene(
        QRectF(0, 0, view().item(QStringLiteral("toastBox")).width(), view().item(QStringLiteral("toastBox")).height()));
    // Here the margins are the tighter limit: 300 - 2 * 34 leaves 232, less than the usual 320.
    EXPECT_GE(box.left(), 34);
    EXPECT_LE(box.right(), 300 - 34);
}

}  // namespace
}  // namespace orvane::testing
