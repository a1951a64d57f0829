// The confirmation dialog with real clicks: callbacks, disabled buttons and
// the danger colours.
#include "tests/support/view/view_test.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

// A dialog whose callbacks count their calls; `withSecondaryAction` and
// `enabled` choose which callbacks exist and whether the primary is enabled.
QByteArray dialogView(const char* extra) {
    // The extra text lands inside AppActionDialog, after its last property, and the closing braces
    // follow it. It must therefore be valid QML for that object, and it cannot set a property
    // already given here, because QML rejects a second value for the same property.
    return QByteArray(R"(
import QtQuick
import Orvane.Ui
Item {
    id: host
    property int primaryCalls: 0
    property int secondaryCalls: 0
    objectName: "host"
    AppActionDialog {
        anchors.fill: parent
        icon: "privacy_tip"
        title: "需要同意隐私政策"
        message: "为保护您的个人信息，我们只会在您同意后启动联网服务和相关 SDK。"
        secondaryLabel: "取消"
        primaryLabel: "确定"
        primaryAction: function() { host.primaryCalls += 1 }
)") + extra + "\n    }\n}\n";
}

class AppActionDialogTest : public ViewTest {
protected:
    // The name is the objectName set in dialogView, as a QML id cannot be looked up from outside
    // its document. The counters live on the host item, so they show what the dialog really
    // called.
    int calls(const char* which) { return view().read(QStringLiteral("host"), which).toInt(); }
    void clickButton(const char* name) { view().click(view().item(QString::fromLatin1(name))); }
};

TEST_F(AppActionDialogTest, EachButtonCallsItsCallback) {
    view().loadSource(dialogView("secondaryAction: function() { host.secondaryCalls += 1 }"));
    clickButton("dialogPrimaryButton");
    clickButton("dialogSecondaryButton");
    // Both counts are read after both clicks, so a button that also ran the other's callback would
    // show 2 here.
    EXPECT_EQ(calls("primaryCalls"), 1);
    EXPECT_EQ(calls("secondaryCalls"), 1);
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("dialogPrimaryButton"))), QStringLiteral("确定"));
    view().saveScreenshots("plain");
}

TEST_F(AppActionDialogTest, ASecondaryLabelWithoutCallbackIsDisabled) {
    view().loadSource(dialogView(""));
    // The label alone keeps the button on screen; the missing callback is what disables it.
    EXPECT_TRUE(view().read(QStringLiteral("dialogSecondaryButton"), "visible").toBool());
    EXPECT_FALSE(view().read(QStringLiteral("dialogSecondaryButton"), "enabled").toBool());
    clickButton("dialogSecondaryButton");
    // A click on the disabled button must not reach the primary action either.
    EXPECT_EQ(calls("primaryCalls"), 0);
}

TEST_F(AppActionDialogTest, ADisabledPrimaryIgnoresClicksAndLooksGreyed) {
    view().loadSource(dialogView("primaryEnabled: false"));
    clickButton("dialogPrimaryButton");
    EXPECT_EQ(calls("primaryCalls"), 0);
    // The bound leaves the exact opacity free as long as the button is clearly faded.
    EXPECT_LT(view().read(QStringLiteral("dialogPrimaryBackground"), "opacity").toDouble(), 0.5);
    view().saveScreenshots("disabled");
}

TEST_F(AppActionDialogTest, WithoutSecondaryLabelThePrimaryTakesTheWholeRow) {
    // The label is cut out of the finished source, since the extra text cannot unset it. The
    // search text must match the line in dialogView exactly; otherwise nothing is replaced and the
    // button stays visible.
    view().loadSource(dialogView("").replace("secondaryLabel: \"取消\"", ""));
    EXPECT_FALSE(view().read(QStringLiteral("dialogSecondaryButton"), "visible").toBool());
    QQuickItem& primary = view().item(QStringLiteral("dialogPrimaryButton"));
    EXPECT_DOUBLE_EQ(primary.width(), primary.parentItem()->width());
}

TEST_F(AppActionDialogTest, DangerPaintsIconAndPrimaryRed) {
    view().loadSource(dialogView("danger: true"));
    // Lets colour transitions of up to 300 ms finish, so that the reads below do not catch a blend
    // of two colours.
    view().stepAnimations(std::chrono::milliseconds(300));
    app::ui::Theme& theme = view().theme();
    EXPECT_EQ(view().read(QStringLiteral("dialogIconCircle"), "color").value<QColor>(), theme.dangerContainer());
    EXPECT_EQ(view().read(QStringLiteral("dialogIcon"), "color").value<QColor>(), theme.danger());
    EXPECT_EQ(view().read(QStringLiteral("dialogPrimaryBackground"), "color").value<QColor>(), theme.danger());
    view().saveScreenshots("danger");
}

TEST_F(AppActionDialogTest, PlainUsesThePrimaryColours) {
    view().loadSource(dialogView(""));
    app::ui::Theme& theme = view().theme();
    EXPECT_EQ(view().read(QStringLiteral("dialogIconCircle"), "color").value<QColor>(), theme.primaryContainer());
    EXPECT_EQ(view().read(QStringLiteral("dialogPrimaryBackground"), "color").value<QColor>(), theme.primary());
}

TEST_F(AppActionDialogTest, TheCardIsAtMost420WideAnd34FromTheSides) {
    view({.windowSize = {1120, 760}}).loadSource(dialogView(""));
    // The side margins would leave 1120 - 2 * 34 = 1052, so the 420 limit decides the width.
    EXPECT_DOUBLE_EQ(view().item(QStringLiteral("dialogCard")).width(), 420);
    view().resizeWindow({400, 700});
    // Now the margins decide: 400 - 2 * 34 = 332 is below 420. The same loaded dialog is resized,
    // so the width has to follow the window.
    EXPECT_DOUBLE_EQ(view().item(QStringLiteral("dialogCard")).width(), 400 - 68);
}

}  // namespace
}  // namespace orvane::testing
