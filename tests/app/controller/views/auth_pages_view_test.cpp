// The sign-in pages in the running product's views: the real controller,
// NavigatorViews on the real root and the reference service. Each road opens
// "auth" as the application's actions do, then clicks and types.
#include "app/controller/views/navigator_views.h"
#include "app/controller/voice_typing_home.h"
#include "app/services/store/local_store.h"
#include "app/ui/route.h"
#include "app/ui/shell_view_model.h"
#include "base/json_reader.h"
#include "platform/channels/messenger_link.h"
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
#include <QTcpServer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using orvane::testing::startAwaiting;
using ::testing::ElementsAre;

// The reference service must already know this phone and password: no test registers them, yet the
// password login and the reset both count on them.
constexpr const char* kDemoAccountPhone = "13800138000";
constexpr const char* kDemoAccountPassword = "orvane-demo";

// Drives the login and forgot-password pages like a user and checks three places: what the page
// shows, what the reference service received and what the controller's state or the store holds. A
// test starts the controller, calls openAuth(), then works on items looked up by object name.
// `inTop` gives a pointer that can be null, so it can be polled while a page is still on its way;
// `shown` gives the item itself and is for items already there.
class AuthPagesRoadTest : public SignInRoadFixture {
protected:
    // The wide size is the one the clicks run at. Tests that shrink the window to 400 x 800 for a
    // picture set this size again before they go on.
    AuthPagesRoadTest() : SignInRoadFixture({1120, 760}) {}

    // AppUiActions.openAuthPage, as the shell's views call it.
    void openAuth() {
        // The actions are null until the shell is up, so the wait guards the call below. A failed
        // ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(turnUntil([&] { return shellActions() != nullptr; })) << "the shell";
        shellActions()->openAuthPage();
        ASSERT_TRUE(turnUntil([&] { return inTop("authLoginPage") != nullptr; })) << "the login page";
        view.processEvents();  // a frame lays the page out before the first click
    }

    // The named item wraps the real text input. Focus, `text` and `displayText` are read from the
    // inner item, so `field` must name an item whose `input` property holds one; otherwise the
    // cast gives null.
    QQuickItem& input(const char* field) { return *qvariant_cast<QQuickItem*>(shown(field).property("input")); }
    void typeInto(const char* field, const QString& text) {
        // typeText names no target and goes to whatever has the focus, so the click has to come
        // first.
        view.click(input(field));
        view.typeText(text);
    }
    QQuickItem& codeInput(const char* row) {
        // The login row and the reset row use the same object name for their code field, so the
        // search starts from the row rather than from the page.
        return *qvariant_cast<QQuickItem*>(
            findShownItem(shown(row), QStringLiteral("authCodeField"))->property("input"));
    }
    QQuickItem& sendButton(const char* row) { return *findShownItem(shown(row), QStringLiteral("authSendCodeButton")); }
    // Sends a code from `row` and waits for the page to say so; the code the service handed out.
    std::string sendCode(const char* row) {
        // The count is taken before the click so that the check below means one more request,
        // whatever the test sent earlier.
        const std::size_t before = service.requestsTo(QStringLiteral("/v1/auth/sms-code")).size();
        view.click(sendButton(row));
        // This is an EXPECT because an ASSERT needs a function returning void. After a timeout the
        // helper still returns, with whatever the message holds.
        EXPECT_TRUE(turnUntil([&] { return message().startsWith(QStringLiteral("开发验证码：")); })) << message().toStdString();
        EXPECT_EQ(service.requestsTo(QStringLiteral("/v1/auth/sms-code")).size(), before + 1);
        // The prefix "开发验证码：" is six characters long, full-width colon included, so mid(6) leaves
        // the bare code: "开发验证码：123456" gives "123456".
        const std::string code = message().mid(6).toStdString();
        secrets.push_back(code);
        return code;
    }
    void tick() { view.click(*findShownItem(shown("loginAgreement"), QStringLiteral("agreementCheckBox"))); }
    void chooseMode(const char* tab) { view.click(shown(tab)); }
};

TEST_F(AuthPagesRoadTest, ANewPhoneSignsInByCodeAfterTheAgreementDialogInTheSamePress) {
    startController();
    openAuth();
    EXPECT_THAT(view.navigator().routeNames(), ElementsAre(QStringLiteral("auth")));
    typeInto("loginPhoneField", QStringLiteral("139-1234 5678"));
    // The dash and the space are dropped while typing: "139-1234 5678" becomes the eleven digits
    // that the later requests carry.
    EXPECT_EQ(input("loginPhoneField").property("text").toString(), QStringLiteral("13912345678"));

    const std::string code = sendCode("loginCodeRow");
    EXPECT_EQ(lastBody("/v1/auth/sms-code")["purpose"], "verification-login");
    EXPECT_EQ(lastBody("/v1/auth/sms-code")["phone"], "13912345678");
    EXPECT_FALSE(messageIsError());
    // The reset page fills its field with the echoed code, but this one stays empty, so the test
    // has to type the code below.
    EXPECT_TRUE(codeInput("loginCodeRow").property("text").toString().isEmpty()) << "the echoed code is only shown";
    EXPECT_EQ(sendButton("loginCodeRow").property("text").toString(), QStringLiteral("60秒后重发"));
    EXPECT_FALSE(sendButton("loginCodeRow").isEnabled());
    // A successful send starts the countdown at 60, and one second of the harness's time must take
    // exactly one off the label.
    view.advanceTime(1s);
    EXPECT_EQ(sendButton("loginCodeRow").property("text").toString(), QStringLiteral("59秒后重发"));

    view.click(codeInput("loginCodeRow"));
    // The spaces are typed on purpose: the request checked below carries the bare code, so they
    // have to be dropped on the way.
    view.typeText(QString::fromStdString(" " + code + " "));
    // The agreement is still unticked, so this press must open the dialog and hold the request
    // back.
    view.click(shown("authPrimaryButton"));
    ASSERT_TRUE(turnUntil([&] { return inTop("loginAgreementDialog") != nullptr; })) << "the agreement dialog";
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/v1/auth/register")).empty());
    view.saveScreenshots("agreement-dialog");

    // The primary button is not pressed again: accepting has to carry on with the sign-in that the
    // first press began.
    view.click(shown("loginAgreementAccept"));
    ASSERT_TRUE(turnUntil([&] { return !service.requestsTo(QStringLiteral("/v1/auth/register")).empty(); }));
    const base::Json body = lastBody("/v1/auth/register");
    // The whole body is compared, so an extra or missing field fails too. A code sign-in goes
    // through the register path with an empty password, and the phone doubles as user name and
    // display name.
    EXPECT_EQ(body, (base::Json{{"project_key", "duvur-odozu-vidaru"},
                                {"username", "13912345678"},
                                {"phone", "13912345678"},
                                {"phone_code", code},
                                {"password", ""},
                                {"display_name", "13912345678"}}));
    ASSERT_TRUE(turnUntil([&] { return view.navigator().routeNames().isEmpty(); })) << "the page closes";
    // The closing page and the session in the state are awaited one by one, so nothing here
    // depends on which is seen first. The ASSERT also protects the dereferences of the session
    // below.
    ASSERT_TRUE(turnUntil([&] { return home->state().account.session().has_value(); }));
    EXPECT_EQ(home->state().account.session()->user.phone, "13912345678");
    secrets.push_back(home->state().account.session()->accessToken);
    EXPECT_TRUE(run(store.loadAuthSession()).has_value()) << "the session is stored";
    EXPECT_EQ(toast(), QStringLiteral("验证码登录成功"));
}

TEST_F(AuthPagesRoadTest, DecliningTheAgreementSendsNothingAndLeavesThePageAsItWas) {
    startController();
    openAuth();
    typeInto("loginPhoneField", QStringLiteral("13912345678"));
    view.click(codeInput("loginCodeRow"));
    view.typeText(QStringLiteral("123456"));
    // Both rounds use the same open page. If "cancel" left the agreement accepted, the press in
    // the "barrier" round would open no dialog and the wait would fail.
    for (const char* how : {"cancel", "barrier"}) {
        SCOPED_TRACE(how);
        view.click(shown("authPrimaryButton"));
        ASSERT_TRUE(turnUntil([&] { return inTop("loginAgreementDialog") != nullptr; }));
        if (std::string_view(how) == "cancel") {
            view.click(shown("loginAgreementCancel"));
        } else {
            // A point close to the window's corner lies outside the dialog, so the click lands on
            // the barrier.
            view.clickAt({10, 10});
        }
        ASSERT_TRUE(turnUntil([&] { return inTop("authLoginPage") != nullptr; }));
        // The flag is read from the page's view model, so the check covers the state that the next
        // press acts on and not just the look of the box.
        EXPECT_FALSE(shown("authLoginPage").property("viewModel").value<QObject*>()->property("agreementAccepted").toBool());
        EXPECT_TRUE(message().isEmpty());
    }
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/v1/auth/register")).empty());
    EXPECT_EQ(input("loginPhoneField").property("text").toString(), QStringLiteral("13912345678"));
}

TEST_F(AuthPagesRoadTest, TheDemoAccountIsRefusedAWrongPasswordKeepingInputAndTickThenSignsIn) {
    startController();
    openAuth();
    chooseMode("authPasswordTab");
    ASSERT_NE(inTop("loginPasswordField"), nullptr);
    EXPECT_EQ(shown("authPrimaryButton").property("label").toString(), QStringLiteral("登录"));
    typeInto("loginPhoneField", QString::fromLatin1(kDemoAccountPhone));
    typeInto("loginPasswordField", QStringLiteral("wrong-secret"));
    secrets.push_back("wrong-secret");
    // With the box ticked beforehand, the press below sends the login directly instead of opening
    // the dialog.
    tick();
    view.click(shown("authPrimaryButton"));
    ASSERT_TRUE(turnUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), QStringLiteral("账号或密码错误"));
    EXPECT_TRUE(messageIsError());
    EXPECT_EQ(input("loginPhoneField").property("text").toString(), QString::fromLatin1(kDemoAccountPhone));
    // "wrong-secret" has 12 characters, so 12 bullets show two things at once: the refused
    // password is still in the field, and it is masked.
    EXPECT_EQ(input("loginPasswordField").property("displayText").toString(), QString(12, QChar(0x2022)));
    EXPECT_EQ(inTop("loginAgreementDialog"), nullptr) << "the tick holds";
    view.saveScreenshots("wrong-password");
    view.resizeWindow({400, 800});
    view.saveScreenshots("wrong-password-narrow");
    view.resizeWindow({1120, 760});

    view.click(input("loginPasswordField"));
    // The refused password is still in the field. Selecting it first makes the typing replace it
    // instead of adding to it.
    view.pressKey(Qt::Key_A, Qt::ControlModifier);
    view.typeText(QString::fromLatin1(kDemoAccountPassword));
    secrets.push_back(kDemoAccountPassword);
    // There is no second tick: the agreement given before the refused attempt has to carry this
    // one through.
    view.click(shown("authPrimaryButton"));
    ASSERT_TRUE(turnUntil([&] { return view.navigator().routeNames().isEmpty(); })) << message().toStdString();
    ASSERT_TRUE(turnUntil([&] { return home->state().account.session().has_value(); }));
    EXPECT_EQ(home->state().account.session()->user.phone, kDemoAccountPhone);
    secrets.push_back(home->state().account.session()->accessToken);
    // Two logins were sent, and lastBody reads the later one; the first carried the wrong
    // password.
    EXPECT_EQ(lastBody("/v1/auth/login")["password"], kDemoAccountPassword);
}

TEST_F(AuthPagesRoadTest, ForgotPasswordResetsWithTheEchoedCodeAndTheNewPasswordSignsIn) {
    startController();
    openAuth();
    chooseMode("authPasswordTab");
    typeInto("loginPhoneField", QString::fromLatin1(kDemoAccountPhone));
    // This leftover is there to be cleared: after the reset the password field must be empty while
    // the phone stays.
    typeInto("loginPasswordField", QStringLiteral("old"));
    view.click(shown("forgotPasswordButton"));
    ASSERT_TRUE(turnUntil([&] { return inTop("authForgotPasswordPage") != nullptr; }));
    // The forgot-password page lies on top of "auth" instead of replacing it, which is why the
    // login page can come back with its phone and mode kept.
    EXPECT_THAT(view.navigator().routeNames(), ElementsAre(QStringLiteral("auth"), QStringLiteral("forgot-password")));
    EXPECT_TRUE(input("resetPhoneField").property("text").toString().isEmpty()) << "never pre-filled";

    typeInto("resetPhoneField", QString::fromLatin1(kDemoAccountPhone));
    const std::string code = sendCode("resetCodeRow");
    EXPECT_EQ(lastBody("/v1/auth/sms-code")["purpose"], "reset-password");
    // Here the echoed code is filled in by the page, so the test goes straight on to the new
    // password.
    EXPECT_EQ(codeInput("resetCodeRow").property("text").toString(), QString::fromStdString(code));
    typeInto("resetNewPasswordField", QStringLiteral("fresh-pass-1"));
    secrets.push_back("fresh-pass-1");
    view.saveScreenshots("forgot-password");
    view.resizeWindow({400, 800});
    view.saveScreenshots("forgot-password-narrow");
    view.resizeWindow({1120, 760});
    view.click(shown("resetSubmitButton"));

    ASSERT_TRUE(turnUntil([&] { return inTop("authLoginPage") != nullptr; })) << "back on the login page";
    EXPECT_EQ(lastBody("/v1/auth/reset-password")["password"], "fresh-pass-1");
    EXPECT_EQ(message(), QStringLiteral("密码已重置，请用新密码登录"));
    EXPECT_FALSE(messageIsError());
    EXPECT_TRUE(input("loginPasswordField").property("text").toString().isEmpty());
    EXPECT_EQ(input("loginPhoneField").property("text").toString(), QString::fromLatin1(kDemoAccountPhone));
    EXPECT_NE(inTop("loginPasswordField"), nullptr) << "still in password mode";
    EXPECT_FALSE(home->state().account.session().has_value()) << "nobody is signed in by a reset";

    // Typed without selecting first, so it gives the right password only because the field was
    // cleared on the way back.
    typeInto("loginPasswordField", QStringLiteral("fresh-pass-1"));
    tick();
    view.click(shown("authPrimaryButton"));
    ASSERT_TRUE(turnUntil([&] { return home->state().account.session().has_value(); }));
    secrets.push_back(home->state().account.session()->accessToken);
    EXPECT_TRUE(turnUntil([&] { return view.navigator().routeNames().isEmpty(); }));
}

// A port that nothing listens on.
QUrl closedPortUrl() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // The port is read while the server still listens, because serverPort() gives 0 once it is
    // closed. listen() without a port lets the system pick a free one.
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

TEST_F(AuthPagesRoadTest, ARefusedSendShowsTheCleanedTextAndStartsNoCooldown) {
    struct Case {
        const char* name;
        bool closedPort;
        const char* expected;  // the message, or empty: any non-empty transport text
    };
    const Case cases[] = {{"scripted 500", false, "短信通道繁忙"}, {"closed port", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.closedPort) {
            // The detail text has blanks around it, while the expected message has none: the page
            // must show the service's own words, trimmed.
            service.scriptReply(QStringLiteral("/v1/auth/sms-code"),
                                {.status = 500, .body = QByteArray(R"({"detail":"  短信通道繁忙 "})")});
        }
        startController(c.closedPort ? closedPortUrl() : baseUrl);
        openAuth();
        typeInto("loginPhoneField", QStringLiteral("13912345678"));
        view.click(sendButton("loginCodeRow"));
        ASSERT_TRUE(turnUntil([&] { return !message().isEmpty(); }));
        // The transport's wording is not fixed by the test, so the closed-port case asks just for
        // some error text that does not start with "Exception".
        if (*c.expected != '\0') {
            EXPECT_EQ(message(), QString::fromUtf8(c.expected));
        }
        EXPECT_FALSE(message().startsWith(QStringLiteral("Exception")));
        EXPECT_TRUE(messageIsError());
        // After a successful send this label reads "60秒后重发" and the button is disabled; a refused
        // one must leave it ready for another try.
        EXPECT_EQ(sendButton("loginCodeRow").property("text").toString(), QStringLiteral("获取验证码"));
        EXPECT_TRUE(sendButton("loginCodeRow").isEnabled()) << "no cooldown";
        if (!c.closedPort) view.saveScreenshots("refused-send");
        // The page is still open once the controller is gone, so it is closed by hand. Otherwise
        // openAuth() in the next round would find this old login page and take it for the new one.
        home.reset();
        view.navigator().topRoute()->closeWithNone();
        view.processEvents();
    }
}

TEST_F(AuthPagesRoadTest, TheLogoutConfirmationKeepsTheSessionUnlessConfirmed) {
    // Stored before the controller starts, so the start-up finds a session and the test needs no
    // sign-in through the page.
    run(store.saveAuthSession(AuthSession::fromJson(service.demoSession(), base::Instant())));
    startController();
    ASSERT_TRUE(home->state().account.session().has_value());
    // "confirm" has to come last: the three other ways keep the session that the next round needs,
    // and confirming ends it.
    for (const char* how : {"cancel", "barrier", "escape", "confirm"}) {
        SCOPED_TRACE(how);
        // logout() finishes only after the dialog is answered, so it is started without waiting
        // for it. Running it to its end here would leave nobody to click.
        auto answer = startAwaiting(home->signIn().logout());
        ASSERT_TRUE(turnUntil([&] { return inTop("dangerConfirmDialog") != nullptr; }));
        EXPECT_EQ(shown("dialogTitle").property("text").toString(), QStringLiteral("退出登录"));
        EXPECT_EQ(shown("dialogPrimaryButton").property("text").toString(), QStringLiteral("退出"));
        const std::string_view way(how);
        if (way == "cancel") {
            view.saveScreenshots("logout-confirmation");
            view.click(shown("dialogSecondaryButton"));
        } else if (way == "barrier") {
            view.clickAt({10, 10});
        } else if (way == "escape") {
            view.pressKey(Qt::Key_Escape);
        } else {
            view.click(shown("dialogPrimaryButton"));
        }
        ASSERT_TRUE(turnUntil([&] { return answer->finished(); }));
        // The answer is true just for "confirm", and it may be read only after finished(), which
        // the ASSERT above makes sure of.
        EXPECT_EQ(*answer->value, way == "confirm");
        EXPECT_EQ(home->state().account.session().has_value(), way != "confirm");
        EXPECT_TRUE(view.navigator().routeNames().isEmpty());
    }
    // Signing out must also clear the stored session, not only the one in the controller's state.
    EXPECT_FALSE(run(store.loadAuthSession()).has_value());
    EXPECT_EQ(toast(), QStringLiteral("已退出登录"));
}

}  // namespace
}  // namespace orvane::app::testing
