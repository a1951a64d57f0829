// The promotion client's configuration, the manual refresh and the slot,
// through the view state's callbacks with a client that keeps its contract.
#include "tests/app/controller/controller_scenario.h"

#include "app/app_config.h"

#include <gmock/gmock.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;
using namespace std::chrono_literals;

// Tests drive the promotion client through the view state's actions and read the outcome from four
// places: the recorded configurations, the slot key, the notices and the log. Where a start with
// consent comes first, startConsented() has already used up one configuration attempt, so later
// counts start from there.
class PromotionHookupTest : public ControllerScenario {
protected:
    // The store and the host are prepared before startController(), because the load reads them.
    // Stored consent, a completed guide and granted accessibility together lead straight to the
    // shell. The second wait ends at the first configuration attempt, even one told to fail, so a
    // test that needs a configured client must check that itself.
    void startConsented() {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        startController();
        waitFor([&] { return views.home() && views.home()->page == controller::HomePage::shell; }, "the shell");
        waitFor([&] { return !promotion.configurations().empty(); }, "the configuration after consent");
        // The start's health check clears the application error when it ends.
        waitForStartUpExchanges();
        settle();
    }

    // A frame is pumped first so that the key is read from a current home state. No slot gives -1,
    // which keeps it apart from 0, the key of a slot that exists before a successful
    // configuration.
    std::int64_t slotKey() {
        views.pumpFrame();
        const auto& slot = views.home()->state.promotionSlot;
        return slot ? slot->key : -1;
    }

    int toastCount(const QString& text, bool isError) const {
        int count = 0;
        // The comparison adds 1 only when text and error flag both match, so the same text shown
        // with the other flag is not counted.
        for (const FakeViews::Toast& toast : views.toasts()) count += toast.text == text && toast.isError == isError;
        return count;
    }

    // Every refresh with consent ends in a notice.
    void refreshByHand() {
        // The count is taken before the action, so notices from the start cannot end the wait. Use
        // this helper only with consent: a declined refresh raises no notice and the wait would
        // find nothing.
        const std::size_t toastsBefore = views.toasts().size();
        views.home()->actions.refreshPromotionConfig();
        waitFor([&] { return views.toasts().size() > toastsBefore; }, "the refresh's notice");
        settle();
    }
};

TEST_F(PromotionHookupTest, NothingIsConfiguredBeforeConsentAndAcceptingConfiguresWithTheFixedOptions) {
    startController();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    advance(1h, 10min);
    EXPECT_TRUE(promotion.configurations().empty());
    EXPECT_EQ(slotKey(), 0) << "the slot exists before configuration";

    views.close(controller::PrivacyConsentAnswer{.agreed = true});
    // slotKey() pumps a frame at each poll, so this wait also moves the view state along until the
    // new key shows.
    waitFor([&] { return promotion.isConfigured() && slotKey() == 1; }, "the configuration");
    ASSERT_EQ(promotion.configurations().size(), 1u);
    const promotion::PromotionSdkOptions& options = promotion.configurations()[0];
    EXPECT_EQ(options.baseUrl, std::string(AppConfig::builtInBaseUrl()));
    EXPECT_EQ(options.appId, "com.example.host");
    EXPECT_EQ(options.platform, "");
    EXPECT_EQ(options.deviceId, run(store->loadPromotionDeviceId()));
    EXPECT_FALSE(options.deviceId.empty());
    EXPECT_EQ(options.channel, "input_method_panel");
    EXPECT_TRUE(options.extraHeaders.empty());
    EXPECT_EQ(options.connectTimeout, 8s);
    EXPECT_EQ(options.sendTimeout, 8s);
    EXPECT_EQ(options.receiveTimeout, 8s);
    EXPECT_EQ(options.statusField, "code");
    EXPECT_EQ(options.successStatus, 0);
    EXPECT_TRUE(options.listOption.empty());
    EXPECT_FALSE(static_cast<bool>(options.linkOpener)) << "the client opens links itself";
    // The configuration brings one refresh of its own, yet raises the key only once, from 0 to 1.
    EXPECT_EQ(promotion.refreshCount(), 1);
}

TEST_F(PromotionHookupTest, AManualRefreshWithoutConsentAsksAndDecliningConfiguresNothing) {
    startController();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    views.close(controller::PrivacyConsentAnswer{.agreed = false});
    waitFor([&] { return views.home()->page == controller::HomePage::consentDeclined; }, "the declined page");
    views.home()->actions.refreshPromotionConfig();
    // openCount() covers the dialogs open at the moment: the first one is closed, so the second
    // brings it back to 1.
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the dialog again");
    views.close(controller::PrivacyConsentAnswer{.agreed = false});
    settle();
    EXPECT_TRUE(promotion.configurations().empty());
    EXPECT_EQ(promotion.refreshCount(), 0);
    EXPECT_TRUE(views.toasts().empty());
}

TEST_F(PromotionHookupTest, EachSuccessfulConfigurationOrRefreshRaisesTheSlotKeyByOne) {
    startConsented();
    ASSERT_EQ(slotKey(), 1) << "the configuration after consent";
    refreshByHand();
    EXPECT_EQ(slotKey(), 2);
    EXPECT_EQ(promotion.configurations().size(), 1u) << "a configured client is only refreshed";
    // One refresh came with the configuration at the start and one from the manual action.
    EXPECT_EQ(promotion.refreshCount(), 2);
    EXPECT_EQ(toastCount(QStringLiteral("推广配置已刷新"), false), 1);
}

TEST_F(PromotionHookupTest, AManualRefreshThatConfiguresRaisesTheKeyTwice) {
    // The failure has to be armed before the start, since the stored consent makes the start
    // configure the client without further action.
    promotion.failNextConfigure("request client unavailable");
    startConsented();
    ASSERT_FALSE(promotion.isConfigured());
    ASSERT_EQ(slotKey(), 0);
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("promotion sdk configure failed: request client unavailable"));
    EXPECT_TRUE(views.toasts().empty()) << "the configuration after consent only logs";

    refreshByHand();
    EXPECT_TRUE(promotion.isConfigured());
    // The manual refresh first configures, 0 to 1, and then refreshes, 1 to 2, but shows a single
    // notice.
    EXPECT_EQ(slotKey(), 2);
    EXPECT_EQ(toastCount(QStringLiteral("推广配置已刷新"), false), 1);
}

// The failure inside the configuration reaches the manual refresh: it shows
// the refresh error, not the success notice, and the key stays.
TEST_F(PromotionHookupTest, AFailingConfigurationOnAManualRefreshShowsTheRefreshError) {
    promotion.failNextConfigure("request client unavailable");
    startConsented();
    // An armed failure covers one attempt. The start used up the first, so without this second one
    // the manual refresh would configure successfully.
    promotion.failNextConfigure("request client unavailable");
    refreshByHand();
    EXPECT_EQ(toastCount(QStringLiteral("推广刷新失败，请稍后再试"), true), 1);
    EXPECT_EQ(toastCount(QStringLiteral("推广配置已刷新"), false), 0);
    EXPECT_EQ(state().appError, "推广刷新失败，请稍后再试");
    EXPECT_EQ(slotKey(), 0);
    EXPECT_FALSE(promotion.isConfigured()) << "the next manual refresh configures again";
}

TEST_F(PromotionHookupTest, ARefreshFailureLogsAndShowsTheErrorNotice) {
    startConsented();
    // Armed after the start, so that the refresh belonging to the configuration succeeds and the
    // key stands at 1 before the manual one fails.
    promotion.failNextRefresh("推广配置请求超时");
    refreshByHand();
    EXPECT_EQ(toastCount(QStringLiteral("推广刷新失败，请稍后再试"), true), 1);
    EXPECT_EQ(toastCount(QStringLiteral("推广配置已刷新"), false), 0);
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("promotion sdk refresh failed: 推广配置请求超时"));
    EXPECT_EQ(slotKey(), 1);
}

TEST_F(PromotionHookupTest, TheSlotBuildsBannersButNoCardForTheFullScreenSplash) {
    // The promotions are set before the start because the client fetches them there; the order
    // here is the order of the indexes used below.
    promotion.serve({{"p-splash", "开屏", "fullscreen_splash"}, {"p-card", "会员月卡", "card"}});
    startConsented();
    ASSERT_EQ(promotion.promotions().size(), 2u);
    const std::optional<ui::PromotionSlot> slot = views.home()->state.promotionSlot;
    ASSERT_TRUE(slot.has_value());
    EXPECT_EQ(slot->placement, QStringLiteral("app_promotion_card"));
    EXPECT_FALSE(slot->displayFlags[0]);
    EXPECT_TRUE(slot->displayFlags[1]);
    EXPECT_TRUE(slot->displayFlags[2]);
    // A full-screen splash gives no card at all, while the plain card below gives a banner holding
    // the promotion itself.
    EXPECT_EQ(slot->buildCard(promotion.promotions()[0]), std::nullopt);
    EXPECT_EQ(slot->buildCard(promotion.promotions()[1]), (ui::PromotionBanner{promotion.promotions()[1], 8}));
    slot->onTap(promotion.promotions()[1]);
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("promotion tapped: p-card"));
}

// No host answers the link channel here: the opener gives false and logs.
TEST_F(PromotionHookupTest, TheLinkOpenerOfOtherPlatformsGivesFalseHere) {
    startConsented();
    const bool opened = finish(home->promotion().openOhosPromotionLink({"p-card", "会员月卡", "card"},
                                                                      QUrl(QStringLiteral("https://promo.invalid/x"))));
    EXPECT_FALSE(opened);
    // Only the prefix is compared, so the reason after the colon may change without breaking this
    // test.
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("promotion link open failed: "));
}

}  // namespace
}  // namespace orvane::app::testing
