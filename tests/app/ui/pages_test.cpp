// The root's own pages: splash, consent-declined page, setup-guide
// placeholder and the icon-font keeper.
#include "app/ui/theme/theme_palette.h"
#include "tests/support/view/view_test.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;

// Loads root components by name, or wraps one page in a small QML host, and checks the result
// through real clicks, property reads and grabbed pixels. The hosts hand counting callbacks to the
// page, so a test proves that a click arrived by reading a counter back from the item named
// "host". The theme test drives time itself with stepAnimations, so each sample is taken at a
// known point of the fade. A view has to be loaded before its items can be looked up.
class RootPagesTest : public ViewTest {};

// Each channel of `shown` strictly between those of `from` and `to`.
void expectBetween(const QColor& shown, const QColor& from, const QColor& to) {
    // The getters are walked as member pointers, so all three channels get the same check. Both
    // bounds are strict: a channel that is equal in `from` and `to` can never pass, so the two
    // colours must differ in red, green and blue.
    for (const auto channel : {&QColor::red, &QColor::green, &QColor::blue}) {
        const int low = std::min((from.*channel)(), (to.*channel)());
        const int high = std::max((from.*channel)(), (to.*channel)());
        EXPECT_GT((shown.*channel)(), low) << shown.name().toStdString();
        EXPECT_LT((shown.*channel)(), high) << shown.name().toStdString();
    }
}

TEST_F(RootPagesTest, AThemeSwitchRepaintsTheRootOverTwoHundredMilliseconds) {
    view({.windowSize = {400, 300}}).load(QStringLiteral("VoiceTypingApp"));
    app::ui::Theme& theme = view().theme();
    theme.setMode(app::ui::Theme::Mode::Light);
    // Lets any fade started by the switch to Light run out, so the next sample is a settled
    // starting colour.
    view().stepAnimations(250ms);
    // Each call grabs a new frame and reads the centre of the 400 × 300 window.
    const auto sample = [this] { return view().grab().pixelColor(200, 150); };
    const QColor light = app::ui::lightPalette().pageBackground;
    const QColor dark = app::ui::darkPalette().pageBackground;
    EXPECT_EQ(sample().rgb(), light.rgb());

    theme.setMode(app::ui::Theme::Mode::Dark);
    // 100 ms is half of the 200 ms fade, so a mixed colour must show. An instant switch would
    // already give the dark colour and fail.
    view().stepAnimations(100ms);
    expectBetween(sample(), light, dark);
    // Brings the total to 220 ms, just past the end of the fade.
    view().stepAnimations(120ms);
    EXPECT_EQ(sample().rgb(), dark.rgb());

    // The stored text form is accepted in capitals and with spaces around it.
    theme.setModeFromSetting(QStringLiteral(" LIGHT "));
    view().stepAnimations(220ms);
    EXPECT_EQ(sample().rgb(), light.rgb());
}

TEST_F(RootPagesTest, TheSplashShowsOnlyTheIconCentred) {
    view({.windowSize = {1120, 760}}).load(QStringLiteral("LaunchSplashPage"));
    QQuickItem& icon = view().item(QStringLiteral("splashIcon"));
    EXPECT_EQ(icon.property("status").toInt(), 1);  // Image.Ready
    EXPECT_DOUBLE_EQ(icon.width(), 48);
    // (24, 24) is the middle of the 48-point icon, and it must land on the window's middle: 1120 /
    // 2 = 560 and 760 / 2 = 380.
    EXPECT_EQ(icon.mapToScene(QPointF(24, 24)), QPointF(560, 380));
    view().saveScreenshots("splash");
}

// exitAction stays null unless withExit is set when the host is created, so one source serves both
// the one-button and the two-button test.
constexpr const char* kDeclinedHost = R"(
import QtQuick
import Orvane.Ui
Item {
    id: host
    objectName: "host"
    property int reviews: 0
    property int exits: 0
    property bool withExit: false
    PrivacyConsentDeclinedPage {
        anchors.fill: parent
        reviewAction: function() { host.reviews += 1 }
        exitAction: host.withExit ? function() { host.exits += 1 } : null
    }
}
)";

TEST_F(RootPagesTest, TheDeclinedPageHasOneButtonAndABarrierThatStays) {
    view().loadSource(kDeclinedHost);
    // The second button exists as an item even without an exit action; it is only hidden, so the
    // test reads its visibility.
    EXPECT_FALSE(view().read(QStringLiteral("dialogSecondaryButton"), "visible").toBool());
    QQuickItem& review = view().item(QStringLiteral("dialogPrimaryButton"));
    EXPECT_EQ(review.property("text").toString(), QStringLiteral("重新查看隐私政策"));
    // A click near the corner, away from the buttons, must neither close the page nor count as a
    // review.
    view().clickAt(QPointF(20, 20));
    EXPECT_TRUE(view().findItem(QStringLiteral("consentDeclinedPage"))->isVisible());
    EXPECT_EQ(view().read(QStringLiteral("host"), "reviews").toInt(), 0);
    view().click(review);
    EXPECT_EQ(view().read(QStringLiteral("host"), "reviews").toInt(), 1);
    view().saveScreenshots("declined");
}

TEST_F(RootPagesTest, AnExitCallbackAddsTheExitButton) {
    // The map sets the host's property at load, which turns exitAction from null into a function.
    view().loadSource(kDeclinedHost, {{QStringLiteral("withExit"), true}});
    QQuickItem& exit = view().item(QStringLiteral("dialogSecondaryButton"));
    EXPECT_EQ(exit.property("text").toString(), QStringLiteral("退出应用"));
    view().click(exit);
    EXPECT_EQ(view().read(QStringLiteral("host"), "exits").toInt(), 1);
}

TEST_F(RootPagesTest, TheSetupGuidePlaceholderCallsItsDismissCallback) {
    view().loadSource(R"(
import QtQuick
import Orvane.Ui
Item {
    id: host
    objectName: "host"
    property int dismissals: 0
    MacosVoiceSetupPage { anchors.fill: parent; dismissAction: function() { host.dismissals += 1 } }
}
)");
    EXPECT_EQ(view().read(QStringLiteral("setupGuideTitle"), "text").toString(), QStringLiteral("Mac 设置向导"));
    view().click(view().item(QStringLiteral("setupGuideLater")));
    EXPECT_EQ(view().read(QStringLiteral("host"), "dismissals").toInt(), 1);
    view().saveScreenshots("setup-guide");
}

TEST_F(RootPagesTest, TheIconFontKeeperHoldsFortyGlyphsAndIsNeverShown) {
    view().load(QStringLiteral("VoiceTypingApp"));
    QQuickItem& keeper = view().item(QStringLiteral("iconFontKeepAlive"));
    EXPECT_FALSE(keeper.isVisible());
    EXPECT_FALSE(keeper.isEnabled());
    EXPECT_DOUBLE_EQ(keeper.width(), 0);
    EXPECT_DOUBLE_EQ(keeper.height(), 0);
    // The count is exact, so adding or dropping a kept glyph means changing this number too.
    EXPECT_EQ(view().read(QStringLiteral("keptGlyphs"), "count").toInt(), 40);
}

}  // namespace
}  // namespace orvane::testing
