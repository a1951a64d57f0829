// The harness itself: warnings fail, input is real, animations and time step
// exactly, text is drawn in the project's fonts.
#include "tests/support/view/view_test.h"

#include "app/ui/theme/font_setup.h"
#include "tests/support/test_environment.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;

// Exercises a view-testing harness with small inline QML sources. The parameterised fault tests
// load one faulty source per row and look for a fragment of the QML warning it should provoke. The
// other tests share a fixture derived from ViewTest and work through view(): they load a source
// where they need items, find those items by objectName, then click, step time, read properties or
// save screenshots. A source has to be loaded before its items can be looked up.
struct FaultyView {
    const char* name;
    const char* source;
    const char* warning;  // part of the recorded warning
};

class ViewHarnessFaultTest : public ::testing::TestWithParam<FaultyView> {};

TEST_P(ViewHarnessFaultTest, AQmlWarningFailsTheTest) {
    const FaultyView& faulty = GetParam();
    // The macro runs its statement inside a static function of a local class, so the block cannot
    // use `faulty` and calls the static GetParam() again. It passes only when exactly one
    // non-fatal failure is raised and its text contains the fragment.
    EXPECT_NONFATAL_FAILURE(
        {
            ViewHarness view;
            view.loadSource(GetParam().source);
            view.expectNoQmlWarnings();
        },
        faulty.warning);
    // A second harness takes the warnings straight from close(), which checks the recorded text
    // apart from the failure it causes.
    ViewHarness view;
    view.loadSource(faulty.source);
    const QStringList warnings = view.close();
    EXPECT_TRUE(warnings.join(u'\n').contains(QString::fromUtf8(faulty.warning))) << warnings.join(u'\n').toStdString();
}

// The width and height of the binding-loop row each ask for one more than the other, so they can
// never settle. The last argument turns `name` into the test's suffix, so names must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Faults, ViewHarnessFaultTest,
    ::testing::Values(
        FaultyView{"UndefinedRead", "import QtQuick\nItem { width: missingItem.width }", "missingItem"},
        FaultyView{"TypeError", "import QtQuick\nItem { property var model: null; width: model.count }",
                   "TypeError"},
        FaultyView{"BindingLoop", "import QtQuick\nItem { width: height + 1; height: width + 1 }", "Binding loop"},
        FaultyView{"UnknownIcon", "import QtQuick\nimport Orvane.Ui\nText { text: Icons.glyph(\"no_such_icon\") }",
                   "no_such_icon"}),
    [](const ::testing::TestParamInfo<FaultyView>& info) { return std::string(info.param.name); });

class ViewHarnessTest : public ViewTest {};

// The click tests rely on this geometry: within its parent the button covers x from 40 to 160 and
// y from 30 to 74. `clicks` grows only when the button itself emits clicked.
constexpr const char* kButtonView = R"(
import QtQuick
import QtQuick.Controls.Basic
Item {
    Button {
        objectName: "button"
        property int clicks: 0
        x: 40; y: 30; width: 120; height: 44
        text: "确定"
        Accessible.name: "确认按钮"
        Accessible.description: "保存并关闭"
        onClicked: clicks += 1
    }
}
)";

TEST_F(ViewHarnessTest, ARealClickReachesTheButtonAndAMissDoesNot) {
    view().loadSource(kButtonView);
    QQuickItem& button = view().item("button");
    view().click(button);
    EXPECT_EQ(button.property("clicks").toInt(), 1);
    view().clickAt(QPointF(300, 300));
    // The offset is in the button's own coordinates, and (119, 43) is the last whole pixel of its
    // 120 by 44 area. Reaching 2 here, not 3, also shows that the click at (300, 300) was not
    // counted.
    view().click(button, QPointF(119, 43));
    EXPECT_EQ(button.property("clicks").toInt(), 2);
}

TEST_F(ViewHarnessTest, ReadsAccessibleNameAndDescription) {
    view().loadSource(kButtonView);
    EXPECT_EQ(view().accessibleName(view().item("button")), QStringLiteral("确认按钮"));
    EXPECT_EQ(view().accessibleDescription(view().item("button")), QStringLiteral("保存并关闭"));
}

TEST_F(ViewHarnessTest, AnimationsMoveExactlyByTheSteppedTime) {
    view().loadSource(R"(
import QtQuick
Item {
    objectName: "animated"
    property real t: 0
    NumberAnimation on t { from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
}
)");
    QQuickItem& animated = view().item("animated");
    // OutCubic gives 1 - (1 - p)^3. Steps of 55 ms out of 220 ms make p 0.25, 0.5 and 0.75; the
    // first gives 1 - 0.421875 = 0.578125.
    for (const double expected : {0.578125, 0.875, 0.984375}) {
        view().stepAnimations(55ms);
        EXPECT_NEAR(animated.property("t").toDouble(), expected, 1e-6);
    }
    // The fourth step completes the 220 ms, where the animation must land on its end value
    // exactly.
    view().stepAnimations(55ms);
    EXPECT_DOUBLE_EQ(animated.property("t").toDouble(), 1.0);
}

TEST_F(ViewHarnessTest, VirtualTimeFiresTimersAtTheirDueTimes) {
    int fired = 0;
    const base::TimerHandle timer = view().scheduler().scheduleOnce(1800ms, [&fired] { ++fired; });
    // One millisecond short of the delay; the next step brings the total to 1800 ms, so a timer
    // fires at its due time and not only after it.
    view().advanceTime(1799ms);
    EXPECT_EQ(fired, 0);
    view().advanceTime(1ms);
    EXPECT_EQ(fired, 1);
}

TEST_F(ViewHarnessTest, ChineseTextIsDrawnInTheCjkFontThatCoversIt) {
    view().loadSource(R"(
import QtQuick
import Orvane.Ui
Text { objectName: "label"; font.family: Theme.fontFamily; font.pixelSize: 16; text: "需要同意隐私政策，再试一次" }
)");
    const QFont font = view().read("label", "font").value<QFont>();
    // QFontInfo reports the family that was really matched, whereas QFont::family() would only
    // repeat the requested one.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(app::ui::kTextFallbackFamily));
    const QFontMetricsF metrics(font);
    // Going through UCS-4 tests whole code points, so a character stored as a surrogate pair would
    // not be split.
    for (const char32_t character : QStringLiteral("需要同意隐私政策，再试一次").toUcs4()) {
        EXPECT_TRUE(metrics.inFontUcs4(character)) << std::hex << static_cast<unsigned>(character);
    }
}

TEST_F(ViewHarnessTest, SavesALightAndADarkScreenshotNamedByTestAndState) {
    view().loadSource(kButtonView);
    view().saveScreenshots("button");
    for (const char* suffix : {"-light.png", "-dark.png"}) {
        const auto path =
            screenshotFolder() / (std::string("ViewHarnessTest.SavesALightAndADarkScreenshotNamedByTestAndState-button") + suffix);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
}

TEST_F(ViewHarnessTest, FindsItemsOfTheWholeWindowByObjectName) {
    view().loadSource(kButtonView);
    EXPECT_NE(view().findItem("button"), nullptr);
    // The loaded source declares no such item, so finding it shows that the search reaches beyond
    // the source's own root.
    EXPECT_NE(view().findItem("overlayLayer"), nullptr);
    EXPECT_EQ(view().findItem("nothing"), nullptr);
    // Unlike findItem(), item() throws when nothing matches, which lets other tests use its
    // reference without a null check.
    EXPECT_THROW(view().item("nothing"), std::runtime_error);
}

}  // namespace
}  // namespace orvane::testing
