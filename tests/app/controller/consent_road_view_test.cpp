// The road a new user takes, through the production views on the real root:
// the splash with the consent dialog, the declined page and back, then the
// setup guide whose "稍后" shows the shell. Screenshots of each step.
#include "app/controller/navigator_views.h"
#include "app/controller/voice_typing_home.h"
#include "app/ui/pages/legal_page_opener.h"
#include "app/ui/pages/privacy_compliance_dialog.h"
#include "app/ui/route.h"
#include "platform/channels/messenger_link.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/web_view/recording_web_view.h"
#include "tests/app/controller/fake_host.h"
#include "tests/app/controller/road_view_support.h"
#include "tests/support/test_environment.h"
#include "tests/support/view/view_harness.h"
#include "tools/reference-service/reference_service.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// Walks the first-run road by clicking real items in a loaded QML window, with a real controller
// behind them. The controller shows pages in the home slot and dialogs as routes on the navigator,
// so the helpers look in those two places, and each click is followed by turning the loop until
// the next page or dialog appears. The controller uses the views, and the views' consent callback
// uses the legal page opener, which fixes the order of building and of tearing down.
class ConsentRoadViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Started first because the controller below needs its base URL.
        const auto started = service.start();
        ASSERT_TRUE(started.baseUrl.has_value());
        // The service offers the running build: no update dialog over the road.
        service.settings().release["build_number"] = controller::RunningVersion{}.buildNumber;
        app = &view.load(QStringLiteral("VoiceTypingApp"));
        // Can be looked up only once the app's QML is loaded.
        slot = &view.item(QStringLiteral("homeSlot"));
        legalPages = std::make_unique<ui::LegalPageOpener>(view.navigator(), webViews);
        // The callback reads legalPages when the dialog is shown, not when it is made, so the
        // opener must live as long as these views.
        views = std::make_unique<controller::NavigatorViews>(
            view.window(), view.items(), *slot, view.navigator(),
            [this](ui::Navigator& navigator) { return ui::showPrivacyComplianceDialog(navigator, *legalPages); });
        home = std::make_unique<controller::VoiceTypingHome>(roadCollaborators(view, {store, link, *views, network, clipboard}, *started.baseUrl));
    }

    void TearDown() override {
        // Torn down from user to used: the controller holds the views, and the views' callback
        // dereferences the opener.
        home.reset();
        views.reset();
        legalPages.reset();
        // Checked last, so warnings raised while the pages are taken down count too.
        view.expectNoQmlWarnings();
    }

    // Turns the loop (and draws frames) until `done` holds or 5 s pass.
    template <typename Predicate>
    bool turnUntil(Predicate done) {
        // The qualifier is needed: the bare name would find this member function instead of the
        // shared helper.
        return testing::turnUntil(view, done);
    }

    // The newest child is taken as the page on show; an empty slot gives null, which the polling
    // conditions must allow for.
    QQuickItem* shownPage() const { return slot->childItems().isEmpty() ? nullptr : slot->childItems().last(); }
    QQuickItem* dialogButton(const char* name) {
        // Without a route or without content the answer is null, so the lookup can be polled
        // before the dialog is up. Only the top route is searched.
        ui::Route* top = view.navigator().topRoute();
        return top == nullptr || top->content() == nullptr ? nullptr
                                                           : top->content()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    // Declared first and so destroyed last: the store borrows its clock and the fake host its
    // scheduler.
    orvane::testing::ViewHarness view{{.windowSize = {1120, 760}}};
    tools::ReferenceService service;
    QNetworkAccessManager network;
    prefs::FilePreferenceStore preferences{orvane::testing::testHome() / "consent-road-prefs"};
    LocalStoreMemory memory;
    LocalStore store{{.preferences = &preferences, .memory = &memory, .clock = &view.clock()}};
    channels::MessengerLink link;
    FakeHost host{link.host(), view.scheduler()};
    pasteboard::FakePasteboard clipboard;
    QQuickItem* app = nullptr;
    QQuickItem* slot = nullptr;
    web_view::RecordingWebViewPlatform webViews;
    std::unique_ptr<ui::LegalPageOpener> legalPages;
    std::unique_ptr<controller::NavigatorViews> views;
    std::unique_ptr<controller::VoiceTypingHome> home;
};

TEST_F(ConsentRoadViewTest, SplashThenConsentDeclinedAndBackThenGuideThenShell) {
    home->initState();
    ASSERT_TRUE(turnUntil([&] { return dialogButton("consentAcceptButton") != nullptr; })) << "no consent dialog";
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->objectName(), QStringLiteral("launchSplash"));
    view.saveScreenshots("splash-with-consent-dialog");

    view.click(*dialogButton("consentDeclineButton"));
    ASSERT_TRUE(turnUntil([&] { return shownPage() && shownPage()->objectName() == "consentDeclinedPage"; }));
    // The dialog has to be gone as well; a route left on top would cover the declined page.
    EXPECT_EQ(view.navigator().topRoute(), nullptr);
    view.saveScreenshots("declined");

    // Searched inside the shown page, not among the routes, because the declined page sits in the
    // slot.
    QQuickItem* review = shownPage()->findChild<QQuickItem*>(QStringLiteral("dialogPrimaryButton"));
    ASSERT_NE(review, nullptr);
    view.click(*review);
    ASSERT_TRUE(turnUntil([&] { return dialogButton("consentAcceptButton") != nullptr; })) << "the dialog again";
    view.click(*dialogButton("consentAcceptButton"));
    ASSERT_TRUE(turnUntil([&] { return shownPage() && shownPage()->objectName() == "macosVoiceSetupPage"; }));
    view.saveScreenshots("setup-guide");

    view.click(view.item(QStringLiteral("setupGuideLater")));
    ASSERT_TRUE(turnUntil([&] { return shownPage() && shownPage()->objectName() == "aiInputAppShell"; }));
    view.saveScreenshots("shell");
    // Read at the end, so the consent given at the second dialog must also have survived the
    // guide.
    EXPECT_TRUE(home->state().privacyConsentAccepted);
}

}  // namespace
}  // namespace orvane::app::testing
