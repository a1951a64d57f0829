// The account page and the deactivation page as the product shows them: the
// navigator's views on the real root, the controller's own callbacks and the
// reference service, opened with AppUiActions.openAuthPage while signed in.
// Reset, sign-out through the controller's confirmation, and deactivation
// with its code, its dialog and its failures.
#include "app/controller/views/navigator_views.h"
#include "app/controller/voice_typing_home.h"
#include "app/services/login/huawei_login_service.h"
#include "app/services/store/local_store.h"
#include "app/ui/route.h"
#include "app/ui/shell_view_model.h"
#include "base/json_reader.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/messenger_link.h"
#include "platform/channels/recording_channel_peer.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/app/controller/fake_host.h"
#include "tests/app/controller/views/sign_in_road_fixture.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_harness.h"
#include "tools/reference-service/reference_service.h"

#include <QNetworkAccessManager>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace orvane::app::account_page_testing {
namespace {

using namespace std::chrono_literals;
using testing::FakeHost;
using testing::SignInRoadFixture;
using testing::findShownItem;
using ::testing::ElementsAre;

// The tests type this number into the reset form and expect it on the deactivation page and in the
// code request, so it has to equal the number of the service's demo account.
constexpr const char* kBoundPhone = "13800138000";

// Helpers build on each other in a fixed order: startSignedIn, then openAccountPage or
// openDeactivationPage, then the page actions. An ASSERT inside a helper ends only that helper, so
// after a failed step the test body still runs on and may report further failures; the first one
// is the cause.
class AccountPagesRoadTest : public SignInRoadFixture {
protected:
    // Starts in the narrow layout. Tests that want the desktop layout resize to 1120 by 760
    // themselves.
    AccountPagesRoadTest() : SignInRoadFixture({400, 800}) {}

    // Signed in to the demo account; `phone` replaces the stored user's number.
    void startSignedIn(std::optional<std::string> phone = std::nullopt) {
        // The session is read against the view's clock, the one tests move with advanceTime, so
        // its times do not depend on the wall clock.
        AuthSession session = AuthSession::fromJson(service.demoSession(), view.clock().now());
        if (phone) session.user.phone = *phone;
        // Tokens, and later the codes and passwords a test learns or types, are gathered in the
        // fixture's one list. A test that brings in a new credential adds it there as well.
        secrets.push_back(session.accessToken);
        secrets.push_back(session.refreshToken);
        // Saving has to come before startController: the controller picks the session up from the
        // store as it starts, and the assertion below confirms that it did.
        run(store.saveAuthSession(session));
        startController();
        ASSERT_TRUE(home->state().account.session().has_value());
    }

    // AppUiActions.openAuthPage while signed in, as the narrow mine page's "账号与安全" calls it.
    void openAccountPage() {
        shellActions()->openAuthPage();
        // The page appears only after the event loop has turned, so the helper waits for it
        // instead of looking once. The route list then proves that nothing else was pushed with
        // it.
        ASSERT_TRUE(turnUntil([&] { return inTop("authAccountPage") != nullptr; })) << "the account page";
        EXPECT_THAT(routeNames(), ElementsAre(QStringLiteral("auth")));
        view.processEvents();  // a frame lays the page out before the first click
    }

    // Goes through the account page's row rather than opening the route directly, which leaves two
    // routes on the stack. Tests rely on that: a stack still two deep means that nothing was
    // closed.
    void openDeactivationPage() {
        openAccountPage();
        view.click(shown("accountDeactivateItem"));
        ASSERT_TRUE(turnUntil([&] { return inTop("authDeactivateAccountPage") != nullptr; }));
        EXPECT_THAT(routeNames(), ElementsAre(QStringLiteral("auth"), QStringLiteral("deactivate-account")));
        view.processEvents();
    }

    // Bottom to top: the account page's route comes first and the page opened from it second. An
    // empty list means that every auth page has closed.
    QStringList routeNames() { return view.navigator().routeNames(); }
    QQuickItem& codeInput() {
        // The field item wraps the real editor and hands it out through its `input` property.
        // Clicks and text have to go to that inner item, and its text is what codeText reads.
        return *qvariant_cast<QQuickItem*>(shown("authCodeField").property("input"));
    }
    QString codeText() { return codeInput().property("text").toString(); }
    QString sendLabel() { return shown("authSendCodeButton").property("text").toString(); }
    // Counts what reached the service, not what the page tried to do. A count of zero is how the
    // tests prove that a refusal or a cancel stayed on the client.
    std::size_t requestsTo(const char* path) { return service.requestsTo(QString::fromLatin1(path)).size(); }
    bool confirmationShown() { return inTop("deactivateAccountConfirmDialog") != nullptr; }
    // Only clicks and does not wait, so it also suits the blank code case where no dialog may
    // come. askToDeactivate adds the wait for the dialog.
    void pressDeactivate() { view.click(shown("deactivateSubmitButton")); }
    // "注销账号" with the code field as it is, up to the confirmation.
    void askToDeactivate() {
        pressDeactivate();
        ASSERT_TRUE(turnUntil([&] { return confirmationShown(); })) << "the confirmation";
        view.processEvents();
    }
    // Sends a code and waits until the page filled it in; the code the service handed out.
    std::string sendCode() {
        // Works on the reset page as well as the deactivation page, since both show the same send
        // button and code field. The code is read back from the field, so a non-empty result also
        // proves the automatic fill. The wait uses EXPECT because ASSERT cannot be used in a
        // function that returns a value; on a timeout the page's message is printed and an empty
        // string comes back.
        view.click(shown("authSendCodeButton"));
        EXPECT_TRUE(turnUntil([&] { return !codeText().isEmpty(); })) << message().toStdString();
        const std::string code = codeText().toStdString();
        secrets.push_back(code);
        return code;
    }
};

TEST_F(AccountPagesRoadTest, TheAccountPageShowsItsTitleAndThreeRowsAndClosesWithNoResult) {
    startSignedIn();
    openAccountPage();
    EXPECT_EQ(shown("authTopBarTitle").property("text").toString(), QStringLiteral("账号与安全"));
    QStringList titles;
    // Titles are collected in the order findItems yields them and compared as a whole list, so an
    // extra, missing or reordered row fails the test.
    for (QQuickItem* title : view.findItems(QStringLiteral("accountItemTitle"))) titles << title->property("text").toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("重置密码"), QStringLiteral("退出登录"), QStringLiteral("注销账号")}));
    EXPECT_DOUBLE_EQ(shown("accountResetPasswordItem").height(), 54);
    EXPECT_DOUBLE_EQ(shown("accountLogoutItem").height(), 72);
    // The divider separates rows, so the last row has none while the row above it does. Adding a
    // row below this one would change both expectations.
    EXPECT_EQ(findShownItem(shown("accountDeactivateItem"), QStringLiteral("accountItemDivider")), nullptr);
    EXPECT_NE(findShownItem(shown("accountLogoutItem"), QStringLiteral("accountItemDivider")), nullptr);
    EXPECT_EQ(inTop("readonlyFieldValue"), nullptr) << "the number is not shown here";
    view.saveScreenshots("account-page");
    view.resizeWindow({1120, 760});
    view.processEvents();
    EXPECT_EQ(shown("authTopBarTitle").property("text").toString(), QStringLiteral("账号与安全"));
    EXPECT_NE(inTop("authDesktopTitle"), nullptr);
    view.saveScreenshots("account-page-desktop");

    view.click(shown("authBackButton"));
    // Leaving with the back button empties the stack but must not touch the session, which the
    // next check covers.
    EXPECT_TRUE(turnUntil([&] { return routeNames().isEmpty(); }));
    EXPECT_TRUE(home->state().account.session().has_value());
}

TEST_F(AccountPagesRoadTest, AResetShowsItsToastAndTheUserStaysSignedInOnThePage) {
    startSignedIn();
    openAccountPage();
    view.click(shown("accountResetPasswordItem"));
    ASSERT_TRUE(turnUntil([&] { return inTop("authForgotPasswordPage") != nullptr; }));
    EXPECT_THAT(routeNames(), ElementsAre(QStringLiteral("auth"), QStringLiteral("forgot-password")));
    view.processEvents();
    view.click(*qvariant_cast<QQuickItem*>(shown("resetPhoneField").property("input")));
    view.typeText(QString::fromLatin1(kBoundPhone));
    const std::string code = sendCode();
    // Reset and deactivation ask for codes at the same endpoint; only the purpose in the body
    // tells them apart.
    EXPECT_EQ(lastBody("/v1/auth/sms-code")["purpose"], "reset-password");
    view.click(*qvariant_cast<QQuickItem*>(shown("resetNewPasswordField").property("input")));
    view.typeText(QStringLiteral("new-password-1"));
    secrets.push_back("new-password-1");
    view.click(shown("resetSubmitButton"));

    // A successful reset closes its own page, so the account page is on top again with a single
    // route left.
    ASSERT_TRUE(turnUntil([&] { return inTop("authAccountPage") != nullptr; })) << "back on the account page";
    EXPECT_EQ(toast(), QStringLiteral("密码已重置"));
    EXPECT_THAT(routeNames(), ElementsAre(QStringLiteral("auth")));
    EXPECT_EQ(lastBody("/v1/auth/reset-password")["phone_code"], code);
    EXPECT_TRUE(home->state().account.session().has_value()) << "a reset signs nobody out";
    // The stored copy is checked besides the one in memory; if only the store had been cleared,
    // the user would be signed out at the next start.
    EXPECT_TRUE(run(store.loadAuthSession()).has_value());
}

TEST_F(AccountPagesRoadTest, SignOutKeepsThePageWhenTheConfirmationIsCancelledAndClosesItWhenConfirmed) {
    startSignedIn();
    openAccountPage();
    view.click(shown("accountLogoutItem"));
    ASSERT_TRUE(turnUntil([&] { return inTop("dangerConfirmDialog") != nullptr; })) << "the controller's confirmation";
    EXPECT_EQ(shown("dialogTitle").property("text").toString(), QStringLiteral("退出登录"));
    // Cancel is tried first because it must leave everything in place; the same page then serves
    // for the confirmed attempt.
    view.click(shown("dialogSecondaryButton"));
    ASSERT_TRUE(turnUntil([&] { return inTop("authAccountPage") != nullptr; }));
    EXPECT_THAT(routeNames(), ElementsAre(QStringLiteral("auth")));
    EXPECT_TRUE(home->state().account.session().has_value());

    view.click(shown("accountLogoutItem"));
    ASSERT_TRUE(turnUntil([&] { return inTop("dangerConfirmDialog") != nullptr; }));
    view.click(shown("dialogPrimaryButton"));
    ASSERT_TRUE(turnUntil([&] { return routeNames().isEmpty(); })) << "confirmed: the page closes";
    EXPECT_FALSE(home->state().account.session().has_value());
    // Sign-out has to clear both the controller's state and the store, or the next start would
    // bring the session back.
    EXPECT_FALSE(run(store.loadAuthSession()).has_value());
    EXPECT_EQ(toast(), QStringLiteral("已退出登录"));
}

TEST_F(AccountPagesRoadTest, ABlankCodeIsRefusedOnThePageWithoutADialog) {
    startSignedIn();
    openDeactivationPage();
    EXPECT_EQ(shown("readonlyFieldValue").property("text").toString(), QString::fromLatin1(kBoundPhone));
    view.click(codeInput());
    // Three spaces count as no code at all: the page answers with its own message, opens no
    // confirmation and sends no request.
    view.typeText(QStringLiteral("   "));
    pressDeactivate();
    view.processEvents();
    EXPECT_EQ(message(), QStringLiteral("请输入短信验证码"));
    EXPECT_TRUE(messageIsError());
    EXPECT_FALSE(confirmationShown());
    EXPECT_EQ(routeNames().size(), 2);
    EXPECT_EQ(requestsTo("/v1/auth/deactivate"), 0u);
}

TEST_F(AccountPagesRoadTest, TheSendFillsTheCodeAndCancellingOrTappingOutsideSendsNothing) {
    startSignedIn();
    openDeactivationPage();
    EXPECT_EQ(sendLabel(), QStringLiteral("发送验证码"));
    const std::string code = sendCode();
    EXPECT_EQ(lastBody("/v1/auth/sms-code")["purpose"], "deactivate-account");
    EXPECT_EQ(lastBody("/v1/auth/sms-code")["phone"], kBoundPhone);
    // The service returns the code in its reply, and the page both fills it in and shows it in an
    // ordinary, non-error message.
    EXPECT_EQ(message(), QStringLiteral("开发验证码：") + QString::fromStdString(code));
    EXPECT_FALSE(messageIsError());
    EXPECT_EQ(sendLabel(), QStringLiteral("60秒后重发"));
    EXPECT_FALSE(shown("authSendCodeButton").isEnabled());
    // The countdown follows the view's clock, so advancing one second takes the label from 60 to
    // exactly 59 without real waiting.
    view.advanceTime(1s);
    EXPECT_EQ(sendLabel(), QStringLiteral("59秒后重发"));
    view.saveScreenshots("deactivation-page");
    view.resizeWindow({1120, 760});
    view.processEvents();
    EXPECT_EQ(codeText(), QString::fromStdString(code)) << "resizing keeps the code";
    view.saveScreenshots("deactivation-page-desktop");
    view.resizeWindow({400, 800});
    view.processEvents();

    askToDeactivate();
    EXPECT_EQ(shown("dialogTitle").property("text").toString(), QStringLiteral("确认注销账号？"));
    EXPECT_EQ(shown("dialogPrimaryButton").property("text").toString(), QStringLiteral("确认注销"));
    view.saveScreenshots("deactivation-confirmation");
    view.click(shown("dialogSecondaryButton"));
    // The first dialog must be gone before asking again; otherwise the wait in askToDeactivate
    // would be satisfied by the old one.
    ASSERT_TRUE(turnUntil([&] { return !confirmationShown(); }));
    askToDeactivate();
    // A point near the window's corner lies outside the dialog, and tapping there has to count as
    // a cancel.
    view.clickAt({8, 8});
    ASSERT_TRUE(turnUntil([&] { return !confirmationShown(); }));
    view.processEvents();
    EXPECT_EQ(requestsTo("/v1/auth/deactivate"), 0u);
    EXPECT_EQ(routeNames().size(), 2);
    EXPECT_EQ(codeText(), QString::fromStdString(code));
    EXPECT_EQ(message(), QStringLiteral("开发验证码：") + QString::fromStdString(code)) << "unchanged";
}

TEST_F(AccountPagesRoadTest, AWrongCodeShowsTheControllersToastAndBothPagesStay) {
    startSignedIn();
    openDeactivationPage();
    view.click(codeInput());
    // The spaces around the digits are deliberate: the request below must carry "000000", so the
    // code is trimmed before it is sent.
    view.typeText(QStringLiteral(" 000000 "));
    askToDeactivate();
    view.click(shown("dialogPrimaryButton"));
    // Waits for the request and the toast together, since the request arrives at the service
    // before its answer reaches the screen.
    ASSERT_TRUE(turnUntil([&] { return requestsTo("/v1/auth/deactivate") == 1 && !toast().isEmpty(); }));
    EXPECT_EQ(lastBody("/v1/auth/deactivate")["phone_code"], "000000");
    EXPECT_EQ(toast(), QStringLiteral("验证码错误或已过期"));
    // The button stays busy while the call is under way. Checking routes and message only after it
    // clears makes sure that the page has handled the failure.
    ASSERT_TRUE(turnUntil([&] { return !shown("deactivateSubmitButton").property("busy").toBool(); }));
    EXPECT_THAT(routeNames(), ElementsAre(QStringLiteral("auth"), QStringLiteral("deactivate-account")));
    EXPECT_EQ(message(), QString()) << "the page adds no message of its own";
    EXPECT_TRUE(home->state().account.session().has_value());
}

TEST_F(AccountPagesRoadTest, TheRightCodeClosesBothPagesAndTheAccountIsGoneAtTheService) {
    startSignedIn();
    openDeactivationPage();
    sendCode();
    askToDeactivate();
    view.click(shown("dialogPrimaryButton"));
    // Success closes the deactivation page and the account page beneath it, so the stack goes from
    // two routes to none.
    ASSERT_TRUE(turnUntil([&] { return routeNames().isEmpty(); }));
    EXPECT_EQ(requestsTo("/v1/auth/deactivate"), 1u);
    EXPECT_FALSE(home->state().account.session().has_value());
    EXPECT_EQ(toast(), QStringLiteral("账号已禁用"));
    EXPECT_TRUE(service.demoSession().empty()) << "the account is gone at the service";
}

TEST_F(AccountPagesRoadTest, AnEmptyBoundPhoneShowsNotFilledInAndStillSends) {
    // The service, asked who is signed in, names a user without a number.
    base::Json me{{"user", service.demoSession()["user"]}, {"project", {{"project_key", "duvur-odozu-vidaru"}}}};
    // Only the number is blanked in this copy of the demo user; the rest stays as the service
    // knows it, so the reply still describes the signed-in account.
    me["user"]["phone"] = "";
    // Queues several identical replies, because the controller may ask more than once and a later
    // normal answer would bring the number back. They have to be queued before startSignedIn,
    // which sets off the first request.
    for (int reply = 0; reply < 4; ++reply) {
        service.scriptReply(QStringLiteral("/v1/auth/me"), {.status = 200, .body = QByteArray::fromStdString(me.dump())});
    }
    startSignedIn("");
    ASSERT_TRUE(turnUntil([&] { return requestsTo("/v1/auth/me") >= 1; }));
    view.processEvents();
    // Guards the rest of the test: with a number present, the placeholder and the empty phone in
    // the request would not be exercised.
    ASSERT_EQ(home->state().account.session()->user.phone, "");
    openDeactivationPage();
    EXPECT_EQ(shown("readonlyFieldValue").property("text").toString(), QStringLiteral("未填写"));
    view.saveScreenshots("no-phone");
    view.click(shown("authSendCodeButton"));
    ASSERT_TRUE(turnUntil([&] { return requestsTo("/v1/auth/sms-code") == 1; }));
    EXPECT_EQ(lastBody("/v1/auth/sms-code")["phone"], "");
    EXPECT_EQ(lastBody("/v1/auth/sms-code")["purpose"], "deactivate-account");
    ASSERT_TRUE(turnUntil([&] { return !message().isEmpty(); }));
    EXPECT_TRUE(messageIsError()) << "the service refuses an empty number";
    EXPECT_EQ(sendLabel(), QStringLiteral("发送验证码")) << "a refused send starts no cooldown";
}

// One way for a code request to fail. With stopService set the reply is not used, because nothing
// is left to answer.
struct RefusedSendCase {
    const char* name;
    tools::ScriptedReply reply;
    bool stopService;
    const char* expected;  // empty: any non-empty text
};

class RefusedSendTest : public AccountPagesRoadTest, public ::testing::WithParamInterface<RefusedSendCase> {};

TEST_P(RefusedSendTest, ShowsTheCleanedTextAndStartsNoCooldown) {
    startSignedIn();
    openDeactivationPage();
    if (GetParam().stopService) {
        // The service stops only once the page is open, so signing in and opening the pages still
        // work and just the send fails.
        service.stopListening();
    } else {
        service.scriptReply(QStringLiteral("/v1/auth/sms-code"), GetParam().reply);
    }
    view.click(shown("authSendCodeButton"));
    ASSERT_TRUE(turnUntil([&] { return !message().isEmpty(); }));
    // Connection failures have no fixed wording, so those cases only require that some text
    // appears and that it does not start with "Exception".
    if (*GetParam().expected != '\0') {
        EXPECT_EQ(message(), QString::fromUtf8(GetParam().expected));
    }
    EXPECT_FALSE(message().startsWith(QStringLiteral("Exception")));
    EXPECT_TRUE(messageIsError());
    EXPECT_EQ(sendLabel(), QStringLiteral("发送验证码"));
    // After a refusal the button stays usable at once, so the user can retry without waiting for a
    // countdown.
    EXPECT_TRUE(shown("authSendCodeButton").isEnabled());
    EXPECT_TRUE(codeText().isEmpty());
}

// The first case has spaces around its detail and expects them trimmed. The second has no detail,
// so the page falls back to a general text with the status, 500. The last two fail without any
// HTTP reply. The lambda turns each name into the test's suffix, so names must be unique and
// limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedSendTest,
    ::testing::Values(
        RefusedSendCase{"ServiceError", {.status = 500, .body = QByteArray(R"({"detail":" 短信通道繁忙 "})")}, false,
                        "短信通道繁忙"},
        RefusedSendCase{"ServiceErrorWithoutDetail", {.status = 500, .body = QByteArray("{}")}, false,
                        "后端请求失败 (500)"},
        RefusedSendCase{"ClosedConnection", {.fault = tools::ConnectionFault::CloseWithoutReply}, false, ""},
        RefusedSendCase{"ServiceGone", {}, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The quick sign-in from the login page, under HarmonyOS: a recording peer
// answers the sign-in channel in place of the native side.
class QuickLoginRoadTest : public AccountPagesRoadTest {
protected:
    // Service and profile are set in the constructor because startController, called later by
    // openQuickLogin, works with what the fixture holds by then. The two scripted replies answer
    // the page's calls on the channel.
    QuickLoginRoadTest() {
        huaweiLogin = &huaweiService;
        profile = ui::PlatformProfile{QStringLiteral("ohos")};
        peer.script("getAnonymousPhone", channels::MethodResponse::success(channels::ValueMap{{"anonymousPhone", "13912345678"}}));
        peer.script("setAgreementAccepted", channels::MethodResponse::success(channels::Value()));
    }

    // No session is stored here, so the same openAuthPage call leads to the login page instead of
    // the account page.
    void openQuickLogin() {
        startController();
        shellActions()->openAuthPage();
        ASSERT_TRUE(turnUntil([&] { return inTop("authLoginPage") != nullptr; })) << "the login page";
        view.processEvents();
        view.click(shown("huaweiEntryButton"));
        ASSERT_TRUE(turnUntil([&] { return inTop("huaweiQuickLoginPage") != nullptr; })) << "the quick sign-in";
        EXPECT_THAT(routeNames(), ElementsAre(QStringLiteral("auth"), QStringLiteral("huawei-quick-login")));
        // The number arrives over the channel after the page is shown, hence the wait. It is
        // masked to its first three and last two digits: 13912345678 becomes 139******78.
        ASSERT_TRUE(turnUntil([&] { return shown("huaweiPhoneTitle").property("text") == QStringLiteral("139******78"); }));
    }

    // Rebuilt from the recorded calls each time and in call order, so a test can wait for the size
    // to grow and then compare the whole history.
    std::vector<bool> agreementReports() const {
        std::vector<bool> reports;
        for (const channels::MethodCall& call : peer.calls()) {
            if (call.method == "setAgreementAccepted") reports.push_back(*call.arguments.asMapOrEmpty().get("accepted").asBool());
        }
        return reports;
    }

    // Declaration order matters: the peer takes the link's host end and the service its
    // application end, so the link has to be built first and destroyed last.
    channels::MessengerLink huaweiLink;
    channels::RecordingChannelPeer peer{huaweiLink.host(), std::string(channels::kHuaweiLoginChannel)};
    HuaweiLoginService huaweiService{huaweiLink.application(), ui::PlatformProfile{QStringLiteral("ohos")}};
};

TEST_F(QuickLoginRoadTest, TheControllersRefusalOfACredentialShowsOnThePageAndBackReturnsToLogin) {
    openQuickLogin();
    // Opening the page already reports once, with false. Waiting for it here makes the later count
    // of two mean that acceptance was reported.
    ASSERT_TRUE(turnUntil([&] { return agreementReports().size() == 1; }));

    // The native button's area asks for the three agreements first.
    view.click(shown("huaweiNativeButtonArea"));
    ASSERT_TRUE(turnUntil([&] { return inTop("loginAgreementDialog") != nullptr; }));
    QStringList rows;
    for (QQuickItem* row : view.findItems(QStringLiteral("loginAgreementRowLabel"))) {
        // Row items may exist without being shown, so only visible ones count towards the three
        // agreements.
        if (row->isVisible()) rows << row->property("text").toString();
    }
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.value(2), QStringLiteral("华为账号用户认证协议"));
    view.click(shown("loginAgreementAccept"));
    ASSERT_TRUE(turnUntil([&] { return agreementReports().size() == 2; }));
    EXPECT_THAT(agreementReports(), ElementsAre(false, true));
    view.saveScreenshots("ohos-accepted");

    // The peer plays the native side delivering a credential. The refusal must appear as text on
    // this page and leave no session behind.
    peer.sendEvent("onHuaweiLoginSuccess", channels::ValueMap{{"authorizationCode", "auth-code-1"}});
    secrets.push_back("auth-code-1");
    ASSERT_TRUE(turnUntil([&] { return inTop("huaweiErrorMessage") != nullptr; }));
    EXPECT_EQ(shown("huaweiErrorMessage").property("text").toString(), QStringLiteral("华为账号一键登录仅支持 HarmonyOS"));
    EXPECT_FALSE(home->state().account.session().has_value());

    view.click(shown("huaweiBackButton"));
    ASSERT_TRUE(turnUntil([&] { return inTop("authLoginPage") != nullptr; })) << "false: the login page stays";
    EXPECT_THAT(routeNames(), ElementsAre(QStringLiteral("auth")));
}

// Uses the base fixture without the service and profile that QuickLoginRoadTest sets, so the login
// page must leave out the entry button.
TEST_F(AccountPagesRoadTest, OnThisPlatformTheLoginPageShowsNoQuickSignIn) {
    startController();
    shellActions()->openAuthPage();
    ASSERT_TRUE(turnUntil([&] { return inTop("authLoginPage") != nullptr; }));
    EXPECT_EQ(inTop("huaweiEntryButton"), nullptr);
}

}  // namespace
}  // namespace orvane::app::account_page_testing
