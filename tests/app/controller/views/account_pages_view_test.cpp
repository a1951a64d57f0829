// The account page and the deactivation page on a real window with the
// controller's own callbacks against the reference service: reset, sign-out
// through the controller's confirmation, and deactivation with its code,
// its dialog and its failures.
#include "app/controller/views/navigator_views.h"
#include "app/controller/voice_typing_home.h"
#include "app/services/store/local_store.h"
#include "app/ui/pages/auth_account_page_model.h"
#include "app/ui/route.h"
#include "platform/channels/messenger_link.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/text_input/recording_text_input.h"
#include "tests/app/controller/fake_host.h"
#include "tests/app/controller/road_view_support.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_harness.h"
#include "tools/reference-service/reference_service.h"

#include <QNetworkAccessManager>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using controller::ViewAnswer;
using controller::ViewRequest;
using orvane::testing::startAwaiting;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kDemoPhone = "13800138000";

template <typename Request>
QCoro::Task<std::optional<ViewAnswer>> forwarded(controller::ControllerViews& views, Request request) {
    std::optional<typename Request::Answer> answer = co_await views.present(std::move(request));
    if (!answer) co_return std::nullopt;
    co_return ViewAnswer(std::move(*answer));
}

// The navigator's views, with the account page for the sign-in route and a
// scripted answer for the controller's sign-out confirmation.
class AccountPagesViews final : public controller::ControllerViews {
public:
    AccountPagesViews(controller::NavigatorViews& inner, orvane::testing::ViewHarness& view)
        : inner_(inner), view_(view), keyboard_(view.clock()) {}

    void showCenterToast(const QString& text, bool isError) override {
        toasts.push_back(text);
        inner_.showCenterToast(text, isError);
    }
    void hideCurrentSnackBar() override { inner_.hideCurrentSnackBar(); }
    void showSnackBar(controller::SnackBar snackBar) override { inner_.showSnackBar(std::move(snackBar)); }
    void requestRebuild(std::function<void()> rebuild) override { inner_.requestRebuild(std::move(rebuild)); }
    void afterNextFrame(std::function<void()> callback) override { inner_.afterNextFrame(std::move(callback)); }
    void showHome(const controller::HomeView& home) override {
        openAuthPage = home.actions.openAuthPage;
        inner_.showHome(home);
    }
    void setThemeMode(ui::ThemeMode mode) override { inner_.setThemeMode(mode); }
    void setLifecycleListener(std::function<void(controller::LifecycleState)> listener) override {
        inner_.setLifecycleListener(std::move(listener));
    }

    std::function<void()> openAuthPage;
    std::vector<controller::DangerConfirmRequest> confirmations;
    bool confirmSignOut = false;
    std::vector<QString> toasts;
    // What the forgot-password page does once its form is filled in.
    std::function<QCoro::Task<bool>(ui::AuthAccountCallbacks callbacks)> forgotPassword;

private:
    QCoro::Task<std::optional<ViewAnswer>> presentView(ViewRequest request) override {
        if (auto* auth = std::get_if<controller::AuthPageRequest>(&request)) return showAccountPage(std::move(*auth));
        if (auto* confirm = std::get_if<controller::DangerConfirmRequest>(&request)) {
            confirmations.push_back(*confirm);
            return answerConfirmation();
        }
        return std::visit([this](auto& shown) { return forwarded(inner_, std::move(shown)); }, request);
    }

    QCoro::Task<std::optional<ViewAnswer>> answerConfirmation() {
        co_return ViewAnswer(controller::DangerConfirmAnswer{.confirmed = confirmSignOut});
    }

    QCoro::Task<std::optional<ViewAnswer>> showAccountPage(controller::AuthPageRequest request) {
        ui::AuthAccountCallbacks callbacks{.sendCode = request.sendAuthCode,
                                           .resetPassword = request.resetPassword,
                                           .logout = request.logout,
                                           .deactivate = request.deactivateAccount};
        ui::AuthAccountPageServices services{
            .form = {.navigator = view_.navigator(),
                     .scheduler = view_.scheduler(),
                     .requestKeyboard = [this] { keyboard_.show(); }},
            .openForgotPassword = [this, callbacks]() -> QCoro::Task<bool> {
                if (!forgotPassword) co_return false;
                QCoro::Task<bool> resetting = forgotPassword(callbacks);
                co_return co_await std::move(resetting);
            }};
        // Made in its own statement: GCC 12 destroys the temporaries of a co_await expression twice.
        QCoro::Task<> shown =
            ui::openAuthAccountPage(QString::fromStdString(request.phone), callbacks, std::move(services));
        co_await std::move(shown);
        co_return ViewAnswer(controller::AuthPageAnswer{});
    }

    controller::NavigatorViews& inner_;
    orvane::testing::ViewHarness& view_;
    text_input::RecordingTextInput keyboard_;
};

class AccountPagesViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto started = service.start();
        ASSERT_TRUE(started.baseUrl.has_value());
        service.settings().release["build_number"] = controller::RunningVersion{}.buildNumber;
        view.load(QStringLiteral("VoiceTypingApp"));
        navigatorViews = std::make_unique<controller::NavigatorViews>(
            view.window(), view.items(), view.item(QStringLiteral("homeSlot")), view.navigator(),
            [](ui::Navigator&) -> QCoro::Task<bool> { co_return true; }, signIn.services());
        views = std::make_unique<AccountPagesViews>(*navigatorViews, view);
        run(store.savePrivacyConsentAccepted());
        run(store.saveMacosVoiceSetupGuideCompleted());
        home = std::make_unique<controller::VoiceTypingHome>(
            roadCollaborators(view, {store, link, *views, network, clipboard}, *started.baseUrl));
    }

    void TearDown() override {
        home.reset();
        views.reset();
        navigatorViews.reset();
        view.expectNoQmlWarnings();
        for (const char* secret : {"orvane-demo", "new-password-1"}) {
            EXPECT_THAT(logs.allMessages(), Not(HasSubstr(secret)));
        }
        for (const std::string& code : issuedCodes) EXPECT_THAT(logs.allMessages(), Not(HasSubstr(code)));
        if (!token.empty()) EXPECT_THAT(logs.allMessages(), Not(HasSubstr(token)));
    }

    template <typename T>
    T run(QCoro::Task<T> task) {
        auto awaited = startAwaiting(std::move(task));
        EXPECT_TRUE(turnUntil([&] { return awaited->finished(); }));
        if (awaited->error) std::rethrow_exception(awaited->error);
        if constexpr (!std::is_void_v<T>) return *awaited->value;
    }

    template <typename Predicate>
    bool turnUntil(Predicate done) {
        return testing::turnUntil(view, done);
    }

    void startSignedIn(std::optional<std::string> phone = std::nullopt) {
        AuthSession session = AuthSession::fromJson(service.demoSession(), view.clock().now());
        if (phone) session.user.phone = *phone;
        token = session.accessToken;
        run(store.saveAuthSession(session));
        home->initState();
        ASSERT_TRUE(turnUntil([&] { return home->state().loaded && home->state().session.has_value(); }));
        ASSERT_TRUE(views->openAuthPage);
    }

    // "auth" as the shell's and the mine page's entries open it.
    void openAccountPage() {
        views->openAuthPage();
        ASSERT_TRUE(turnUntil([&] { return routeNames() == QStringList{QStringLiteral("auth")}; }));
        view.processEvents();
    }

    void openDeactivationPage() {
        openAccountPage();
        click("accountDeactivateItem");
        ASSERT_TRUE(turnUntil([&] { return routeNames().size() == 2; }));
        view.processEvents();
    }

    QStringList routeNames() { return view.navigator().routeNames(); }
    QString toastText() {
        QQuickItem* toast = view.findItem(QStringLiteral("toastMessage"));
        return toast != nullptr && toast->isVisible() ? toast->property("text").toString() : QString();
    }
    void click(const char* name) { view.click(shown(name)); }
    QString text(const char* name) { return shown(name).property("text").toString(); }
    QString message() {
        QQuickItem* box = view.findItem(QStringLiteral("deactivateMessage"));
        return box != nullptr && box->isVisible() ? box->property("text").toString() : QString();
    }
    QQuickItem& codeInput() {
        QQuickItem& field = view.item(QStringLiteral("authCodeField"));
        return *qvariant_cast<QQuickItem*>(field.property("input"));
    }
    QString sendButtonLabel() { return view.read(QStringLiteral("authSendCodeButton"), "text").toString(); }

    // The item of that name that is on screen (the frame has two top bars, one hidden).
    QQuickItem& shown(const char* name) {
        for (QQuickItem* item : view.findItems(QString::fromLatin1(name))) {
            if (item->isVisible()) return *item;
        }
        throw std::runtime_error(std::string("nothing named ") + name + " on screen");
    }
    // The code the send put into the field, remembered for the log check.
    std::string filledCode() {
        const std::string code = codeInput().property("text").toString().toStdString();
        if (!code.empty()) issuedCodes.push_back(code);
        return code;
    }
    std::size_t deactivateRequests() const { return service.requestsTo(QStringLiteral("/v1/auth/deactivate")).size(); }

    orvane::testing::LogCapture logs;
    orvane::testing::ViewHarness view{{.windowSize = {400, 800}}};
    tools::ReferenceService service;
    QNetworkAccessManager network;
    prefs::FilePreferenceStore preferences{orvane::testing::testHome() / "account-pages-prefs"};
    LocalStoreMemory memory;
    LocalStore store{{.preferences = &preferences, .memory = &memory, .clock = &view.clock()}};
    channels::MessengerLink link;
    FakeHost host{link.host(), view.scheduler()};
    pasteboard::FakePasteboard clipboard;
    SignInStandIns signIn{view};
    std::unique_ptr<controller::NavigatorViews> navigatorViews;
    std::unique_ptr<AccountPagesViews> views;
    std::unique_ptr<controller::VoiceTypingHome> home;
    std::string token;
    std::vector<std::string> issuedCodes;
};

TEST_F(AccountPagesViewTest, TheAccountPageShowsItsTitleAndThreeRowsAndBackLeavesTheUserSignedIn) {
    startSignedIn();
    openAccountPage();
    EXPECT_EQ(text("authTopBarTitle"), QStringLiteral("账号与安全"));
    QStringList titles;
    for (QQuickItem* title : view.findItems(QStringLiteral("accountItemTitle"))) titles << title->property("text").toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("重置密码"), QStringLiteral("退出登录"), QStringLiteral("注销账号")}));
    EXPECT_DOUBLE_EQ(shown("accountResetPasswordItem").height(), 54);
    EXPECT_DOUBLE_EQ(shown("accountLogoutItem").height(), 72);
    EXPECT_FALSE(view.item(QStringLiteral("accountDeactivateItem")).findChild<QQuickItem*>(QStringLiteral("accountItemDivider"))->isVisible());
    view.saveScreenshots("account-page");
    view.resizeWindow({1120, 760});
    view.processEvents();
    EXPECT_EQ(text("authTopBarTitle"), QStringLiteral("账号与安全"));
    view.saveScreenshots("account-page-desktop");

    click("authBackButton");
    EXPECT_TRUE(turnUntil([&] { return routeNames().isEmpty(); }));
    EXPECT_TRUE(home->state().session.has_value());
}

TEST_F(AccountPagesViewTest, AResetPasswordToastsAndKeepsTheUserSignedInOnThePage) {
    startSignedIn();
    views->forgotPassword = [](ui::AuthAccountCallbacks callbacks) -> QCoro::Task<bool> {
        QCoro::Task<std::optional<std::string>> sending = callbacks.sendCode(kDemoPhone, "reset-password");
        const std::optional<std::string> code = co_await std::move(sending);
        QCoro::Task<> resetting = callbacks.resetPassword(kDemoPhone, code.value_or(""), "new-password-1");
        co_await std::move(resetting);
        co_return true;
    };
    openAccountPage();
    click("accountResetPasswordItem");
    ASSERT_TRUE(turnUntil([&] { return toastText() == QStringLiteral("密码已重置"); }));
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("auth")});
    EXPECT_TRUE(home->state().session.has_value());
    EXPECT_EQ(service.requestsTo(QStringLiteral("/v1/auth/reset-password")).size(), 1u);
}

TEST_F(AccountPagesViewTest, SignOutGoesThroughTheControllersConfirmation) {
    startSignedIn();
    openAccountPage();
    click("accountLogoutItem");
    ASSERT_TRUE(turnUntil([&] { return views->confirmations.size() == 1; }));
    EXPECT_EQ(views->confirmations[0].title, "退出登录");
    view.processEvents();
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("auth")}) << "cancelled: the page stays";
    EXPECT_TRUE(home->state().session.has_value());

    views->confirmSignOut = true;
    click("accountLogoutItem");
    ASSERT_TRUE(turnUntil([&] { return routeNames().isEmpty(); }));
    EXPECT_FALSE(home->state().session.has_value());
    EXPECT_EQ(run(store.loadAuthSession()), std::nullopt);
    EXPECT_EQ(views->toasts.back(), QStringLiteral("已退出登录"));
}

TEST_F(AccountPagesViewTest, ABlankCodeIsRefusedOnThePageWithoutADialog) {
    startSignedIn();
    openDeactivationPage();
    EXPECT_EQ(text("readonlyFieldValue"), QString::fromLatin1(kDemoPhone));
    view.click(codeInput());
    view.typeText(QStringLiteral("   "));
    click("deactivateSubmitButton");
    view.processEvents();
    EXPECT_EQ(message(), QStringLiteral("请输入短信验证码"));
    EXPECT_TRUE(shown("deactivateMessage").property("errorStyle").toBool());
    EXPECT_EQ(routeNames().size(), 2) << "no dialog";
    EXPECT_EQ(deactivateRequests(), 0u);
}

TEST_F(AccountPagesViewTest, TheSendFillsTheCodeAndCancellingTheDialogSendsNothing) {
    startSignedIn();
    openDeactivationPage();
    EXPECT_EQ(sendButtonLabel(), QStringLiteral("发送验证码"));
    click("authSendCodeButton");
    ASSERT_TRUE(turnUntil([&] { return !filledCode().empty(); }));
    const auto sent = service.requestsTo(QStringLiteral("/v1/auth/sms-code"));
    ASSERT_EQ(sent.size(), 1u);
    const auto body = base::Json::parse(sent[0].body.toStdString());
    EXPECT_EQ(body.at("purpose"), "deactivate-account");
    EXPECT_EQ(body.at("phone"), kDemoPhone);
    const std::string code = filledCode();
    EXPECT_EQ(message(), QStringLiteral("开发验证码：") + QString::fromStdString(code));
    EXPECT_EQ(sendButtonLabel(), QStringLiteral("60秒后重发"));
    view.advanceTime(1s);
    EXPECT_EQ(sendButtonLabel(), QStringLiteral("59秒后重发"));
    view.saveScreenshots("deactivation-page");
    view.resizeWindow({1120, 760});
    view.processEvents();
    EXPECT_EQ(codeInput().property("text").toString(), QString::fromStdString(code)) << "resizing keeps the code";
    view.saveScreenshots("deactivation-page-desktop");

    // "取消", then a tap outside the dialog: nothing is sent either way.
    click("deactivateSubmitButton");
    ASSERT_TRUE(turnUntil([&] { return view.findItem(QStringLiteral("deactivateAccountConfirmDialog")) != nullptr; }));
    view.processEvents();
    view.saveScreenshots("deactivation-confirmation");
    click("dialogSecondaryButton");
    ASSERT_TRUE(turnUntil([&] { return routeNames().size() == 2; }));
    click("deactivateSubmitButton");
    ASSERT_TRUE(turnUntil([&] { return routeNames().size() == 3; }));
    view.clickAt(QPointF(8, 8));
    ASSERT_TRUE(turnUntil([&] { return routeNames().size() == 2; }));
    view.processEvents();
    EXPECT_EQ(deactivateRequests(), 0u);
    EXPECT_EQ(codeInput().property("text").toString(), QString::fromStdString(code));
}

TEST_F(AccountPagesViewTest, AWrongCodeShowsTheControllersToastAndBothPagesStay) {
    startSignedIn();
    openDeactivationPage();
    view.click(codeInput());
    view.typeText(QStringLiteral("000000"));
    click("deactivateSubmitButton");
    ASSERT_TRUE(turnUntil([&] { return view.findItem(QStringLiteral("deactivateAccountConfirmDialog")) != nullptr; }));
    view.processEvents();
    click("dialogPrimaryButton");
    ASSERT_TRUE(turnUntil([&] { return deactivateRequests() == 1 && !views->toasts.empty(); }));
    EXPECT_EQ(views->toasts.back(), QStringLiteral("验证码错误或已过期"));
    ASSERT_TRUE(turnUntil([&] { return !shown("deactivateSubmitButton").property("busy").toBool(); }));
    EXPECT_EQ(routeNames().size(), 2);
    EXPECT_EQ(message(), QString()) << "the page adds no message of its own";
    EXPECT_TRUE(home->state().session.has_value());
}

TEST_F(AccountPagesViewTest, TheRightCodeClosesBothPagesAndTheAccountIsGone) {
    startSignedIn();
    openDeactivationPage();
    click("authSendCodeButton");
    ASSERT_TRUE(turnUntil([&] { return !filledCode().empty(); }));
    click("deactivateSubmitButton");
    ASSERT_TRUE(turnUntil([&] { return view.findItem(QStringLiteral("deactivateAccountConfirmDialog")) != nullptr; }));
    view.processEvents();
    click("dialogPrimaryButton");
    ASSERT_TRUE(turnUntil([&] { return routeNames().isEmpty(); }));
    EXPECT_EQ(deactivateRequests(), 1u);
    EXPECT_FALSE(home->state().session.has_value());
    EXPECT_EQ(views->toasts.back(), QStringLiteral("账号已禁用"));
    EXPECT_TRUE(service.demoSession().empty()) << "the account is gone at the service";
}

TEST_F(AccountPagesViewTest, AnEmptyBoundPhoneShowsNotFilledInAndStillSends) {
    startSignedIn("");
    openDeactivationPage();
    EXPECT_EQ(text("readonlyFieldValue"), QStringLiteral("未填写"));
    view.saveScreenshots("no-phone");
    click("authSendCodeButton");
    ASSERT_TRUE(turnUntil([&] { return service.requestsTo(QStringLiteral("/v1/auth/sms-code")).size() == 1; }));
    const auto body = base::Json::parse(service.requestsTo(QStringLiteral("/v1/auth/sms-code"))[0].body.toStdString());
    EXPECT_EQ(body.at("phone"), "");
    ASSERT_TRUE(turnUntil([&] { return !message().isEmpty(); }));
    EXPECT_TRUE(shown("deactivateMessage").property("errorStyle").toBool());
    EXPECT_EQ(sendButtonLabel(), QStringLiteral("发送验证码")) << "a refused send starts no cooldown";
}

struct RefusedSendCase {
    const char* name;
    tools::ScriptedReply reply;
    const char* shown;  // empty: any non-empty text
};

class RefusedSendTest : public AccountPagesViewTest, public ::testing::WithParamInterface<RefusedSendCase> {};

TEST_P(RefusedSendTest, ShowsTheCleanedTextAndStartsNoCooldown) {
    startSignedIn();
    openDeactivationPage();
    service.scriptReply(QStringLiteral("/v1/auth/sms-code"), GetParam().reply);
    click("authSendCodeButton");
    ASSERT_TRUE(turnUntil([&] { return !message().isEmpty(); }));
    if (*GetParam().shown != '\0') {
        EXPECT_EQ(message(), QString::fromUtf8(GetParam().shown));
    }
    EXPECT_TRUE(shown("deactivateMessage").property("errorStyle").toBool());
    EXPECT_EQ(sendButtonLabel(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(shown("authSendCodeButton").isEnabled());
    EXPECT_TRUE(codeInput().property("text").toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedSendTest,
    ::testing::Values(
        RefusedSendCase{"ServiceError", {.status = 500, .body = R"({"detail":" 短信通道繁忙 "})"}, "短信通道繁忙"},
        RefusedSendCase{"ServiceErrorWithoutDetail", {.status = 500, .body = "{}"}, "后端请求失败 (500)"},
        RefusedSendCase{"ClosedConnection", {.fault = tools::ConnectionFault::CloseWithoutReply}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountPagesViewTest, ASendToAServiceThatStoppedListeningShowsTheTransportsText) {
    startSignedIn();
    openDeactivationPage();
    service.stopListening();
    click("authSendCodeButton");
    ASSERT_TRUE(turnUntil([&] { return !message().isEmpty(); }));
    EXPECT_THAT(message().toStdString(), HasSubstr("refused"));
    EXPECT_EQ(sendButtonLabel(), QStringLiteral("发送验证码"));
}

}  // namespace
}  // namespace orvane::app::testing
