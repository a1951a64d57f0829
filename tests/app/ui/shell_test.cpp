// The shell: workbench or narrow layout by the root's real width, tab pages
// cross-fading, the bottom bar's real clicks, and the focus rule.
#include "app/ui/shell_view_model.h"
#include "app/ui/state/app_ui_bridge.h"
#include "tests/support/view/view_test.h"

#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;
using app::ui::AppTab;

// The shell in a host item; `shellWidth` > 0 fixes the shell's own width.
constexpr const char* kShellHost = R"(
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui
Item {
    id: host
    required property ShellViewModel shellModel
    property real shellWidth: 0
    property bool withField: false
    AiInputAppShell {
        objectName: "shell"
        width: host.shellWidth > 0 ? host.shellWidth : host.width
        height: host.height
        model: host.shellModel
    }
    TextField { objectName: "field"; visible: host.withField; x: 40; y: 120; width: 300; height: 40 }
}
)";

class ShellTest : public ViewTest {
protected:
    // Opens the shell on `tab` in a window of `size`, with a text field above it when asked.
    enum class Field { hidden, shown };
    // The state goes into the bridge before the source is loaded, so the shell starts on `tab` and
    // no fade from another page is running when a test begins.
    void openShell(QSize size, AppTab tab, qreal shellWidth = 0, Field field = Field::hidden) {
        view({.windowSize = size});
        app::ui::AppUiState state;
        state.tab = tab;
        state.appVersion = QStringLiteral("1.0.12");
        state.profileNickname = QStringLiteral("小林");
        state.voiceShortcutLabels = {QStringLiteral("⌥ Space")};
        bridge_.apply(state);
        // A selected tab is only recorded and never written back to the bridge, so clicks leave
        // the shown page as it is. A test that wants another page calls showTab.
        bridge_.setActions({.selectTab = [this](AppTab selected) { selected_.push_back(selected); }});
        view().loadSource(kShellHost, {{QStringLiteral("shellModel"), QVariant::fromValue(&model_)},
                                       {QStringLiteral("shellWidth"), shellWidth},
                                       {QStringLiteral("withField"), field == Field::shown}});
    }
    void showTab(AppTab tab) {
        // Changes a copy of the current state, so the nickname, version and shortcut set by
        // openShell stay. The fade this starts is not finished here; a test moves it on with
        // stepAnimations.
        app::ui::AppUiState state = bridge_.state();
        state.tab = tab;
        bridge_.apply(state);
        view().processEvents();
    }
    bool showsWorkbench() {
        QQuickItem* workbench = view().findItem(QStringLiteral("desktopInputWorkbench"));
        // Not being created and being hidden both count as not shown.
        return workbench != nullptr && workbench->isVisible();
    }
    bool showsNarrowLayout() { return view().read(QStringLiteral("narrowLayout"), "visible").toBool(); }

    // Must be declared before `model_`, which is built on it.
    app::ui::AppUiBridge bridge_;
    app::ui::ShellViewModel model_{bridge_, app::ui::PlatformProfile{.platformName = QStringLiteral("macos")}};
    std::vector<AppTab> selected_;
};

TEST_F(ShellTest, TheItemsOwnWidthChoosesTheLayout) {
    // The window is far wider than the shell, so a layout that looked at the window's width would
    // still show the workbench after the shell shrinks to 759.9.
    openShell({1120, 760}, AppTab::home, 760);
    EXPECT_TRUE(showsWorkbench());
    EXPECT_FALSE(showsNarrowLayout());
    view().item(QStringLiteral("shell")).setWidth(759.9);
    view().processEvents();
    EXPECT_FALSE(showsWorkbench());
    EXPECT_TRUE(showsNarrowLayout());
}

TEST_F(ShellTest, TheWindowWidthChoosesTheLayout) {
    openShell({760, 760}, AppTab::home);
    EXPECT_TRUE(showsWorkbench());
    // No fixed shell width here, so the shell follows the host and one pixel less in the window is
    // enough to switch.
    view().resizeWindow({759, 760});
    EXPECT_FALSE(showsWorkbench());
    EXPECT_TRUE(showsNarrowLayout());
}

TEST_F(ShellTest, TheWorkbenchPlaceholderShowsLiveStateFields) {
    openShell({1120, 760}, AppTab::home);
    EXPECT_EQ(view().read(QStringLiteral("workbenchProfileTitle"), "text").toString(), QStringLiteral("小林"));
    EXPECT_EQ(view().read(QStringLiteral("workbenchShortcut"), "text").toString(), QStringLiteral("⌥ Space"));
    EXPECT_EQ(view().read(QStringLiteral("workbenchVersion"), "text").toString(), QStringLiteral("1.0.12"));
    app::ui::AppUiState state = bridge_.state();
    // With no shortcut left the label must show 未设置 rather than go blank, and it must do so from a
    // state change after loading, not only at the start.
    state.voiceShortcutLabels.clear();
    bridge_.apply(state);
    EXPECT_EQ(view().read(QStringLiteral("workbenchShortcut"), "text").toString(), QStringLiteral("未设置"));
    view().saveScreenshots("workbench-placeholder");
}

TEST_F(ShellTest, ATabSwitchCrossFadesWithBothPagesPresentHalfway) {
    openShell({390, 844}, AppTab::home);
    showTab(AppTab::records);
    // About the middle of the fade. The wide range from 0.3 to 0.7 leaves room for the easing
    // curve, but still fails if one page is shown or hidden at once.
    view().stepAnimations(110ms);
    for (const char* page : {"tabPage0", "tabPage1"}) {
        EXPECT_TRUE(view().read(QString::fromLatin1(page), "visible").toBool()) << page;
        const double opacity = view().read(QString::fromLatin1(page), "opacity").toDouble();
        EXPECT_GT(opacity, 0.3) << page;
        EXPECT_LT(opacity, 0.7) << page;
    }
    EXPECT_NE(view().findItem(QStringLiteral("HomePage")), nullptr);
    EXPECT_NE(view().findItem(QStringLiteral("RecordsPage")), nullptr);
    // 230 ms in all, by which time the fade is over. The old page's slot is still there but
    // hidden, and the page inside it has been unloaded.
    view().stepAnimations(120ms);
    EXPECT_FALSE(view().read(QStringLiteral("tabPage0"), "visible").toBool());
    EXPECT_EQ(view().findItem(QStringLiteral("HomePage")), nullptr);
}

TEST_F(ShellTest, EachRealClickOnTheBarSelectsItsTab) {
    openShell({390, 844}, AppTab::home);
    for (const char* button : {"tabHome", "tabRecords", "voiceTabButton", "tabTools", "tabMine"}) {
        // The tab stays on home during the whole loop. If the voice click really switched the tab,
        // the bar would go away and the last two buttons could not be clicked. Clicking the tab
        // that is already shown is reported as well.
        view().click(view().item(QString::fromLatin1(button)));
    }
    EXPECT_THAT(selected_, ::testing::ElementsAre(AppTab::home, AppTab::records, AppTab::voice, AppTab::tools,
                                                  AppTab::mine));
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("voiceTabButton"))), QStringLiteral("语音输入"));
}

struct TabCase {
    AppTab tab;
    const char* name;
    const char* button;  // the highlighted bar button, or none on the voice tab
};

// Takes its window and helpers from ShellTest and runs once for each TabCase.
class ShellTabTest : public ShellTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(ShellTabTest, ShowsItsPageAndHighlightsItsButton) {
    const TabCase& c = GetParam();
    openShell({390, 844}, c.tab);
    EXPECT_TRUE(showsNarrowLayout());
    // The null button of the voice case stands for "no bar", and the check below keeps that null
    // out of the string comparison.
    const bool hasBar = c.button != nullptr;
    EXPECT_EQ(view().read(QStringLiteral("bottomBarSlot"), "visible").toBool(), hasBar);
    if (hasBar) {
        const app::ui::Theme& theme = view().theme();
        for (const char* button : {"tabHome", "tabRecords", "tabTools", "tabMine"}) {
            const QString label = QString::fromLatin1(button) + QStringLiteral("Label");
            // The string_view compares the characters; two plain pointers would compare addresses.
            // Going over all four labels also catches a second button left highlighted.
            const QColor expected = std::string_view(button) == c.button ? theme.primary() : theme.text();
            EXPECT_EQ(view().read(label, "color").value<QColor>(), expected) << button;
        }
    }
    view().saveScreenshots(std::string("tab-") + c.name);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores. It also names the screenshots.
INSTANTIATE_TEST_SUITE_P(Tabs, ShellTabTest,
                         ::testing::Values(TabCase{AppTab::home, "home", "tabHome"},
                                           TabCase{AppTab::records, "records", "tabRecords"},
                                           TabCase{AppTab::voice, "voice", nullptr},
                                           TabCase{AppTab::tools, "tools", "tabTools"},
                                           TabCase{AppTab::mine, "mine", "tabMine"}),
                         [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, FocusSurvivesBarTapsAndFieldTapsButNotTapsAbove) {
    openShell({390, 844}, AppTab::home, 0, Field::shown);
    QQuickItem& field = view().item(QStringLiteral("field"));
    view().click(field);
    ASSERT_TRUE(field.hasActiveFocus());
    // The bar's band is the lowest 122 pixels of the 844 high window, so y = 722 is its first row.
    // A tap there keeps the focus.
    view().clickAt(QPointF(380, 844 - 122));
    EXPECT_TRUE(field.hasActiveFocus());
    // Near the right end and the top edge of the 300 by 40 field: the whole field counts, not just
    // its middle.
    view().click(field, QPointF(290, 5));
    EXPECT_TRUE(field.hasActiveFocus());
    // One pixel above the band. Press and release are sent apart to show when the focus goes: it
    // survives the press, with events processed after it, and is gone once the release has been
    // handled.
    QTest::mousePress(&view().window(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 844 - 123));
    EXPECT_TRUE(field.hasActiveFocus());
    view().processEvents();
    QTest::mouseRelease(&view().window(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 844 - 123));
    view().processEvents();
    EXPECT_FALSE(field.hasActiveFocus());
}

TEST_F(ShellTest, OnTheVoiceTabOnlyTheFieldKeepsTheFocus) {
    openShell({390, 844}, AppTab::voice, 0, Field::shown);
    QQuickItem& field = view().item(QStringLiteral("field"));
    view().click(field);
    // On the other tabs y = 840 would lie in the bar's band and keep the focus. The voice tab has
    // no band on macOS, so the same spot counts as outside.
    view().clickAt(QPointF(380, 840));
    EXPECT_FALSE(field.hasActiveFocus());
}

}  // namespace
}  // namespace orvane::testing
