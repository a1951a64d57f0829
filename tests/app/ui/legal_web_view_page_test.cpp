// The legal page: its error view where this system has no web view, the
// address check, the progress bar's states and reloads, with real clicks.
#include "app/app_config.h"
#include "app/ui/pages/legal_page_opener.h"
#include "app/ui/pages/legal_web_view_page_model.h"
#include "platform/web_view/linux_web_view_platform.h"
#include "platform/web_view/recording_web_view.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace orvane::testing {
namespace {

using app::ui::LegalPage;
using app::ui::LegalPages;
using web_view::LoadOutcome;

// Opens the legal page through the real opener, on either the recording platform or the Linux one,
// and reads the result from the items on screen. The platforms are declared before opener_, so
// they are destroyed after the opener that was built with them.
class LegalWebViewPageTest : public ViewTest {
protected:
    // The view comes first because the opener needs its navigator. The page is opened without
    // waiting for it to close, and the events are then processed so that the page exists when the
    // test goes on.
    void open(const LegalPage& page, web_view::WebViewPlatform& platform, QSize window = {390, 844}) {
        view({.windowSize = window});
        opener_.emplace(view().navigator(), platform);
        // The task lasts as long as the page is open. Keeping it in closed_ lets a test check
        // later that leaving the page finished it.
        closed_ = startAwaiting(opener_->openLegalPage(page));
        view().processEvents();
    }
    app::ui::LegalWebViewPageModel& model() {
        // The cast gives null for another kind of view model, so call this while the legal page is
        // the top route.
        return *qobject_cast<app::ui::LegalWebViewPageModel*>(view().navigator().topRoute()->viewModel());
    }
    bool visible(const char* name) { return view().read(QString::fromLatin1(name), "visible").toBool(); }
    QString text(const char* name) { return view().read(QString::fromLatin1(name), "text").toString(); }
    // Needs a controller that the recording platform has already made, so it is for use after a
    // successful open().
    web_view::RecordingWebViewController& controller() { return *fake_.lastController(); }

    web_view::RecordingWebViewPlatform fake_;
    web_view::LinuxWebViewPlatform linux_;
    std::optional<app::ui::LegalPageOpener> opener_;
    std::shared_ptr<Awaited<void>> closed_;
};

TEST_F(LegalWebViewPageTest, WithoutAWebViewTheErrorViewSaysSoUnderTheAppBar) {
    open(LegalPages::userAgreement(), linux_);
    EXPECT_THAT(view().navigator().routeNames(), ::testing::ElementsAre(QStringLiteral("legal")));
    EXPECT_EQ(text("legalTitle"), QStringLiteral("用户协议"));
    EXPECT_TRUE(visible("legalPageError"));
    EXPECT_FALSE(visible("webViewSurface"));
    EXPECT_FALSE(visible("legalProgressBar"));
    EXPECT_EQ(text("legalErrorHeading"), QStringLiteral("用户协议加载失败"));
    // The expected text is taken from the platform itself, so the page must pass on the platform's
    // reason rather than one of its own.
    EXPECT_EQ(text("legalErrorMessage"), web_view::LinuxWebViewPlatform::unavailableMessage());
    EXPECT_EQ(text("legalErrorAddress"), QString::fromStdString(app::AppConfig::termsUrl()));
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("legalBackButton"))), QStringLiteral("返回"));
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("legalReloadButton"))), QStringLiteral("刷新"));
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("legalRetryButton"))), QStringLiteral("重新加载"));
    view().saveScreenshots("no-web-view");

    view().click(view().item(QStringLiteral("legalBackButton")));
    // The back button both finishes the opener's task and leaves the navigator without routes.
    EXPECT_TRUE(closed_->finished());
    EXPECT_TRUE(view().navigator().routeNames().isEmpty());
}

TEST_F(LegalWebViewPageTest, RetryAndReloadAskThePlatformAgain) {
    fake_.makeUnavailable(QStringLiteral("暂不可用"));
    open(LegalPages::privacyPolicy(), fake_);
    // Creations count the attempts, refused ones too: opening the page makes the first, and retry
    // and reload add one each.
    EXPECT_EQ(fake_.creations(), 1);
    EXPECT_EQ(text("legalErrorMessage"), QStringLiteral("暂不可用"));
    view().click(view().item(QStringLiteral("legalRetryButton")));
    EXPECT_EQ(fake_.creations(), 2);
    EXPECT_TRUE(visible("legalPageError"));

    // Clearing the message makes the platform available again, so the next attempt gets a
    // controller.
    fake_.makeUnavailable(std::nullopt);
    view().click(view().item(QStringLiteral("legalReloadButton")));
    EXPECT_EQ(fake_.creations(), 3);
    // Three attempts but one request: the two refused ones had no controller that could load an
    // address.
    EXPECT_THAT(fake_.requests(),
                ::testing::ElementsAre(QUrl(QString::fromStdString(app::AppConfig::privacyPolicyUrl()))));
    EXPECT_FALSE(visible("legalPageError"));
    EXPECT_TRUE(visible("webViewSurface"));
    // Once made, the controller stays.
    view().click(view().item(QStringLiteral("legalReloadButton")));
    EXPECT_EQ(fake_.creations(), 3);
    // The second reload goes through the existing controller, so the requests rise from 1 to 2
    // while the creations stay at 3.
    EXPECT_EQ(fake_.requests().size(), 2);
}

TEST_F(LegalWebViewPageTest, AnAddressWithoutASchemeIsInvalidAndNothingLoads) {
    // The platform is available here, so the error can come only from the address check.
    open(LegalPage{QStringLiteral("用户协议"), QStringLiteral("static/terms.html")}, fake_);
    EXPECT_TRUE(visible("legalPageError"));
    EXPECT_EQ(text("legalErrorMessage"), QStringLiteral("协议链接无效"));
    EXPECT_EQ(text("legalErrorAddress"), QStringLiteral("static/terms.html"));
    // Progress stands at its end value although nothing was loaded, and at 100 the bar is hidden.
    EXPECT_EQ(model().progress(), 100);
    EXPECT_TRUE(fake_.requests().isEmpty());
    view().click(view().item(QStringLiteral("legalRetryButton")));
    // Retry checks the same address again, so it still asks for nothing.
    EXPECT_TRUE(fake_.requests().isEmpty());
}

TEST_F(LegalWebViewPageTest, TheBarShowsOnlyWhileLoadingWithoutAnError) {
    // A held load neither finishes nor fails by itself, which lets the test set each progress step
    // and the outcome.
    fake_.scriptLoads(LoadOutcome::hold);
    open(LegalPages::userAgreement(), fake_);
    EXPECT_EQ(model().progress(), 0);
    // The load is under way, but at progress 0 there is nothing to draw yet.
    EXPECT_FALSE(visible("legalProgressBar"));

    controller().reportProgress(40);
    view().processEvents();
    EXPECT_TRUE(visible("legalProgressBar"));
    // The filled part is the window width times the progress: 390 × 0.4 = 156.
    EXPECT_DOUBLE_EQ(view().read(QStringLiteral("legalProgressValue"), "width").toDouble(), 390 * 0.4);
    controller().reportTitle(QStringLiteral("用户协议"));
    view().saveScreenshots("loading");

    controller().reportProgress(100);
    view().processEvents();
    EXPECT_FALSE(visible("legalProgressBar"));

    view().click(view().item(QStringLiteral("legalReloadButton")));
    // 60 alone would show the bar, so its absence below is due to the error.
    controller().reportProgress(60);
    controller().failHeld(QStringLiteral("网络连接失败"));
    view().processEvents();
    EXPECT_TRUE(visible("legalPageError"));
    EXPECT_EQ(text("legalErrorMessage"), QStringLiteral("网络连接失败"));
    EXPECT_FALSE(visible("legalProgressBar"));
}

TEST_F(LegalWebViewPageTest, AReloadAfterAFailureClearsTheErrorBeforeTheRequest) {
    fake_.scriptLoads(LoadOutcome::fail, QStringLiteral("网络连接失败"));
    open(LegalPages::userAgreement(), fake_);
    ASSERT_TRUE(visible("legalPageError"));
    std::vector<bool> errorShownAtRequest;
    // The observer looks at the page at the moment of a request. It is set after the opening load
    // has failed, so it records just the reload, and the single false means that the error was
    // gone before the platform was asked. Checking only afterwards would not show this order.
    fake_.observeRequests([&](const QUrl&) { errorShownAtRequest.push_back(visible("legalPageError")); });
    // Without this the reload would fail as the first load did and bring the error back.
    fake_.scriptLoads(LoadOutcome::hold);
    view().click(view().item(QStringLiteral("legalReloadButton")));
    EXPECT_THAT(errorShownAtRequest, ::testing::ElementsAre(false));
    EXPECT_FALSE(visible("legalPageError"));
    controller().finishHeld();
    view().processEvents();
    EXPECT_FALSE(visible("legalPageError"));
    EXPECT_EQ(model().progress(), 100);
}

TEST_F(LegalWebViewPageTest, OnlyTheNewestLoadIsShownAndTheLoadedPageShowsItsDocument) {
    fake_.scriptLoads(LoadOutcome::hold);
    open(LegalPages::userAgreement(), fake_);
    // The reload starts a second load while the first is still held, so the first is replaced
    // rather than finished.
    view().click(view().item(QStringLiteral("legalReloadButton")));
    // The first request, replaced, fails late; the page does not show it.
    view().processEvents();
    EXPECT_FALSE(visible("legalPageError"));
    // Both loads reached the platform, so the missing error is not due to a reload that never
    // happened.
    EXPECT_EQ(fake_.requests().size(), 2);
    controller().reportTitle(QStringLiteral("OrvaneAI输入法用户协议"));
    // Ends the newer load, the one whose title and address the page must now show.
    controller().finishHeld();
    view().processEvents();
    EXPECT_TRUE(visible("webViewSurface"));
    EXPECT_EQ(text("webViewTitle"), QStringLiteral("OrvaneAI输入法用户协议"));
    EXPECT_EQ(text("webViewAddress"), QString::fromStdString(app::AppConfig::termsUrl()));
    view().saveScreenshots("loaded");
}

TEST_F(LegalWebViewPageTest, AnAnswerAfterThePageClosedIsIgnored) {
    fake_.scriptLoads(LoadOutcome::hold);
    open(LegalPages::userAgreement(), fake_);
    // QPointer turns null when its object is deleted, so it can be checked after the page is gone,
    // where a plain pointer would dangle.
    QPointer<web_view::RecordingWebViewController> loading = fake_.lastController();
    view().pressKey(Qt::Key_Escape);
    ASSERT_TRUE(closed_->finished());
    // Lets the pending deletions and the answer of the replaced request run before the pointer is
    // checked.
    view().processEvents();
    // The controller went with the page; its waiting request ends without it.
    EXPECT_TRUE(loading.isNull());
}

}  // namespace
}  // namespace orvane::testing
