// Roads a user takes from the first start, in the product's own window: the
// consent dialog over the splash, declining and reviewing it, the setup
// guide, the shell, and a second start. Screenshots of each step.
#include "app/controller/voice_typing_home_state.h"
#include "tests/support/host_window/host_window_harness.h"

#include <gtest/gtest.h>

namespace orvane::host::testing {
namespace {

using orvane::testing::HostWindowHarness;

class HostWindowRoad : public ::testing::Test {
protected:
    // The service offers the running build: no update dialog over the road.
    HostWindowRoad() { road.service().settings().release["build_number"] = app::controller::RunningVersion{}.buildNumber; }

    HostWindowHarness road;
};

TEST_F(HostWindowRoad, AFirstStartAsksForConsentThenShowsTheGuideThenTheShellAndASecondStartTheGuideAgain) {
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("splash"));
    ASSERT_TRUE(road.waitUntilOnScreen("privacy consent dialog"));
    ASSERT_NE(road.findShown(QStringLiteral("launchSplash")), nullptr) << "the dialog stands over the splash";
    QQuickItem* decline = road.waitForShown(QStringLiteral("consentDeclineButton"));
    ASSERT_NE(decline, nullptr);
    // The test program carries no bundled input method; the start-up says so in a toast.
    road.waitUntilNoToast();
    road.saveScreenshot("1-consent");

    road.click(*decline);
    ASSERT_TRUE(road.waitUntilOnScreen("consent declined page"));
    EXPECT_EQ(road.findShown(QStringLiteral("consentAcceptButton")), nullptr);
    road.saveScreenshot("2-declined");

    QQuickItem* review = road.waitForShown(QStringLiteral("dialogPrimaryButton"));
    ASSERT_NE(review, nullptr);
    road.click(*review);
    ASSERT_TRUE(road.waitUntilOnScreen("privacy consent dialog"));
    QQuickItem* accept = road.waitForShown(QStringLiteral("consentAcceptButton"));
    ASSERT_NE(accept, nullptr);
    road.click(*accept);
    ASSERT_TRUE(road.waitUntilOnScreen("setup guide"));
    EXPECT_EQ(road.findShown(QStringLiteral("consentAcceptButton")), nullptr) << "the dialog closed";
    road.saveScreenshot("3-setup-guide");

    QQuickItem* later = road.waitForShown(QStringLiteral("setupGuideLater"));
    ASSERT_NE(later, nullptr);
    road.click(*later);
    ASSERT_TRUE(road.waitUntilOnScreen("shell"));
    ASSERT_NE(road.waitForShown(QStringLiteral("aiInputAppShell")), nullptr);
    road.saveScreenshot("4-shell");

    // "稍后" stores nothing: the next start shows the guide again, not the consent.
    road.restart();
    ASSERT_TRUE(road.waitUntilOnScreen("setup guide"));
    EXPECT_EQ(road.findShown(QStringLiteral("consentAcceptButton")), nullptr) << "consent was stored";
    road.saveScreenshot("5-second-start");
}

TEST_F(HostWindowRoad, AStartWithConsentAndACompletedGuideShowsTheShell) {
    road.storeConsent();
    road.storeGuideCompleted();
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("shell"));
    ASSERT_NE(road.waitForShown(QStringLiteral("aiInputAppShell")), nullptr);
    EXPECT_EQ(road.findShown(QStringLiteral("consentAcceptButton")), nullptr);
    EXPECT_EQ(road.findShown(QStringLiteral("macosVoiceSetupPage")), nullptr);
    road.saveScreenshot("shell");
}

}  // namespace
}  // namespace orvane::host::testing
