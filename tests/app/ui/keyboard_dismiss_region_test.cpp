// Presses outside the focused field drop the focus after the frame; presses
// in the field or in the keyboard area keep it; presses still reach items.
#include "tests/support/view/view_test.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

// In the 800-high window the tests use, a keyboard area of 122 begins at y = 678. The button has
// Qt.NoFocus, so clicking it does not take the focus by itself, and a lost focus must come from
// the region.
constexpr const char* kRegionView = R"(
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui
KeyboardDismissRegion {
    keyboardAreaHeight: 122
    TextField { objectName: "field"; x: 20; y: 20; width: 300; height: 40 }
    Button {
        objectName: "button"
        property int clicks: 0
        focusPolicy: Qt.NoFocus
        x: 20; y: 300; width: 120; height: 40
        text: "按钮"
        onClicked: clicks += 1
    }
}
)";

class KeyboardDismissRegionTest : public ViewTest {
protected:
    QQuickItem& field() { return view().item(QStringLiteral("field")); }
    // Each test starts from a focused field, checked here, because a field that never had the
    // focus would make the later checks on losing it meaningless.
    void focusField() {
        view().click(field());
        ASSERT_TRUE(field().hasActiveFocus());
    }
};

TEST_F(KeyboardDismissRegionTest, APressInTheKeyboardAreaKeepsTheFocus) {
    view({.windowSize = {390, 800}}).loadSource(kRegionView);
    focusField();
    // The two presses hit the edges of the area: y = 678 is its first row and y = 799 the last row
    // of the window.
    view().clickAt(QPointF(200, 800 - 122));
    view().clickAt(QPointF(200, 799));
    EXPECT_TRUE(field().hasActiveFocus());
}

TEST_F(KeyboardDismissRegionTest, APressInTheFieldKeepsTheFocus) {
    view({.windowSize = {390, 800}}).loadSource(kRegionView);
    focusField();
    // The point counts from the field's own corner. At x = 290 of 300 and y = 5 of 40 it is near
    // the right end but still inside.
    view().click(field(), QPointF(290, 5));
    EXPECT_TRUE(field().hasActiveFocus());
}

TEST_F(KeyboardDismissRegionTest, APressElsewhereDropsTheFocusAfterTheFrame) {
    view({.windowSize = {390, 800}}).loadSource(kRegionView);
    focusField();
    // At y = 677 the press is one row above the keyboard area. Press and release are sent
    // separately so that the focus can be read between the press and the frame that follows.
    QTest::mousePress(&view().window(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 800 - 123));
    // The focus is still there straight after the press; it goes once the events have been
    // processed.
    EXPECT_TRUE(field().hasActiveFocus());
    view().processEvents();
    QTest::mouseRelease(&view().window(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 800 - 123));
    view().processEvents();
    EXPECT_FALSE(field().hasActiveFocus());
}

TEST_F(KeyboardDismissRegionTest, PressesStillReachTheItemsBelow) {
    view({.windowSize = {390, 800}}).loadSource(kRegionView);
    focusField();
    view().click(view().item(QStringLiteral("button")));
    // One click counted and the focus gone show that the region acts on the press without
    // swallowing it.
    EXPECT_EQ(view().read(QStringLiteral("button"), "clicks").toInt(), 1);
    EXPECT_FALSE(field().hasActiveFocus());
}

}  // namespace
}  // namespace orvane::testing
