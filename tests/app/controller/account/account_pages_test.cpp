// The account as the user meets it: the session check before a protected
// action, a session the service rejects, the login pages' SMS codes, password
// reset, deactivation, the profile page and the pull to refresh, each driven
// through the pages' callbacks against the reference service.
#include "tests/app/controller/controller_scenario.h"

#include "app/services/client/api_exception.h"
#include "base/qt/detach.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>

namespace orvane::app::testing {
namespace {

using controller::LoginKeyboard;
using controller::ViewKind;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

constexpr const char* kDemoPhone = "13800138000";

// Adds the two ways these tests start the controller, with and without consent, and short reads of
// what the service, the store and the views have seen. The coroutine helpers differ in one point:
// finish() suits a call that ends by itself, while a call that waits on an open page has to be
// detached.
class AccountPagesTest : public ControllerScenario {
protected:
    // Without consent nothing reads the account at start-up, so the stored
    // session is the one a test arranged.
    void startWithoutConsentHolding(std::optional<AuthSession> session) {
        // The session goes into the store before the controller starts, because the start-up load
        // is what carries it into the state. With nullopt nothing is stored and the test begins
        // signed out.
        if (session) run(store->saveAuthSession(*session));
        startController();
        waitFor([&] { return state().loaded; }, "the load");
    }

    void startSignedIn() {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        storeDemoSession();
        startController();
        // Waiting for the start-up account read as well as the load gives the tests a fixed
        // baseline: meReads() is 1 from here on, and the next read makes it 2.
        waitFor([&] { return state().loaded && meReads() == 1 && state().account.session().has_value(); },
                "the session");
        settle();
    }

    // The expiry is counted from the test clock, not the system clock, so a case such as 60 s
    // stays exact. A negative value gives a session already expired, and nullopt one that names no
    // expiry.
    AuthSession demoSessionExpiringIn(std::optional<std::chrono::seconds> left) {
        AuthSession session = AuthSession::fromJson(service.demoSession(), clock.now());
        session.expiresAt = left ? std::optional(clock.now() + *left) : std::nullopt;
        return session;
    }

    std::size_t meReads() const { return service.requestsTo(QStringLiteral("/v1/auth/me")).size(); }
    std::optional<AuthSession> storedSession() { return run(store->loadAuthSession()); }
    QString lastToast() const { return views.toasts().empty() ? QString() : views.toasts().back().text; }

    // The newest login page, whose callbacks a test calls as the page does.
    controller::AuthPageRequest authPage() const { return views.newest<controller::AuthPageRequest>(); }

    // The service's failure of a page's call, as the page shows it.
    template <typename T>
    std::string pageFailure(QCoro::Task<T> call) {
        try {
            finish(std::move(call));
        } catch (const ApiException& error) {
            return error.message();
        }
        return "no failure";
    }

    // The page has to be set to stay open before it is requested. The opening call ends only when
    // the page closes, so it is detached, and the wait ends as soon as the page is there with its
    // callbacks ready.
    void openAuthPageHeld() {
        views.holdOpen(ViewKind::authPage);
        base::detach(home->signIn().openAuthPage());
        waitFor([&] { return views.openCount(ViewKind::authPage) == 1; }, "the auth page");
    }
};

struct ExpiryCase {
    const char* name;
    // Time left until the expiry when the check runs; nullopt stands for a session without an
    // expiry.
    std::optional<std::chrono::seconds> left;
    bool refreshed;
};

class ExpiryTest : public AccountPagesTest, public ::testing::WithParamInterface<ExpiryCase> {};

// The token is trusted until 60 s before it expires.
TEST_P(ExpiryTest, RefreshesOnlyWithinSixtySecondsOfTheExpiry) {
    startWithoutConsentHolding(demoSessionExpiringIn(GetParam().left));
    EXPECT_TRUE(finish(home->signIn().ensureAuthenticated(LoginKeyboard::leaveAsIs)));
    // Start-up made no account read, for want of consent, so the count belongs to
    // ensureAuthenticated alone.
    EXPECT_EQ(meReads(), GetParam().refreshed ? 1u : 0u);
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 0);
    ASSERT_TRUE(state().account.session().has_value());
}

// The boundary is inclusive: with 59 s or 60 s left the session is refreshed, with 61 s it is used
// as it is. A session without an expiry is never refreshed here, while one already past it still
// gets a refresh instead of going straight to the login page.
INSTANTIATE_TEST_SUITE_P(Expiry, ExpiryTest,
                         ::testing::Values(ExpiryCase{"none", std::nullopt, false},
                                           ExpiryCase{"past", -30s, true}, ExpiryCase{"in_59s", 59s, true},
                                           ExpiryCase{"in_60s", 60s, true}, ExpiryCase{"in_61s", 61s, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountPagesTest, AFailedRefreshSignsOutAndTheProtectedActionOpensTheLoginPage) {
    // Two faults are queued because Qt repeats a GET once when the connection closes unanswered.
    // With a single one the repeat would get a normal reply and the refresh would succeed.
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.fault = tools::ConnectionFault::CloseWithoutReply});
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.fault = tools::ConnectionFault::CloseWithoutReply});
    startWithoutConsentHolding(demoSessionExpiringIn(10s));
    views.answerDismissed(ViewKind::authPage);
    // The result is false because the login page was dismissed: opening it does not count as being
    // authenticated, only a session afterwards does.
    EXPECT_FALSE(finish(home->signIn().ensureAuthenticated(LoginKeyboard::prepareNineGrid)));
    EXPECT_FALSE(state().account.session().has_value());
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 1);
    EXPECT_EQ(state().voicePrompt, "请先登录后使用语音服务");
    EXPECT_TRUE(state().voicePromptIsError);
    EXPECT_EQ(lastToast(), QStringLiteral("请先登录"));
    EXPECT_EQ(state().padMode, ui::MobilePadMode::nineGrid) << "the keyboard is made ready for a phone number";
}

struct RejectionCase {
    const char* name;
    int status;
    // True when the status has to end the session; the expectations of the test all turn on this
    // flag.
    bool rejected;
};

class RejectionTest : public AccountPagesTest, public ::testing::WithParamInterface<RejectionCase> {};

// The error comes from a real reply of the service to a call with the session.
TEST_P(RejectionTest, OnlyA401Or403ClearsTheSessionAndOpensTheLoginPage) {
    startWithoutConsentHolding(demoSessionExpiringIn(std::nullopt));
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.status = GetParam().status});
    // The error is kept as an exception_ptr because handleAuthFailure takes it in that form, and
    // calling it after the catch block keeps the waiting coroutine out of the handler.
    std::exception_ptr failure;
    try {
        finish(client(state().account.session()->accessToken).me(*state().account.session()));
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    views.answerDismissed(ViewKind::authPage);
    // The return value tells the caller whether the failure was dealt with here. For 401 and 403
    // it is true, and the user has already been told; for 500 it is false, and reporting stays
    // with the caller.
    EXPECT_EQ(finish(home->signIn().handleAuthFailure(failure)), GetParam().rejected);
    settle();
    EXPECT_EQ(state().account.session().has_value(), !GetParam().rejected);
    EXPECT_EQ(storedSession().has_value(), !GetParam().rejected);
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), GetParam().rejected ? 1 : 0);
    if (GetParam().rejected) {
        EXPECT_EQ(state().voicePrompt, "登录已过期，请重新登录");
        EXPECT_TRUE(state().voicePromptIsError);
        EXPECT_EQ(lastToast(), QStringLiteral("登录已过期，请重新登录"));
        // The host holds a token of its own from the last configure call, so clearing the state
        // and the store is not enough: an empty token has to be sent to it too.
        EXPECT_EQ(host->recordsOf("configure").back().arguments.at("accessToken"), "");
    } else {
        EXPECT_TRUE(views.toasts().empty()) << "the caller reports other errors its own way";
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, RejectionTest,
                         ::testing::Values(RejectionCase{"unauthorized", 401, true},
                                           RejectionCase{"forbidden", 403, true},
                                           RejectionCase{"server_error", 500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountPagesTest, TwoCallersShareOneLoginPageAndBothGoOnWhenItCloses) {
    startWithoutConsentHolding(std::nullopt);
    views.holdOpen(ViewKind::authPage);
    int closedFor = 0;
    // QCoro starts a task at once and lets it run on when the returned Task is dropped, so both
    // calls below are in progress together. The counter rises only after openAuthPage has returned
    // to its caller.
    const auto waitForPage = [](controller::SignInFlow& flow, int& closedFor) -> QCoro::Task<> {
        co_await flow.openAuthPage();
        ++closedFor;
    };
    waitForPage(home->signIn(), closedFor);
    waitForPage(home->signIn(), closedFor);
    settle();
    // The second caller joined the page already open instead of presenting another.
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 1);
    EXPECT_EQ(authPage().page, controller::AuthPageRequest::Page::login);
    // One close has to wake both waiting callers; if only the first were resumed, closedFor would
    // stay at 1 and the wait below would fail.
    ASSERT_TRUE(views.close(ViewKind::authPage, std::nullopt));
    waitFor([&] { return closedFor == 2; }, "both callers");
}

TEST_F(AccountPagesTest, SmsCodeLoginThroughTheLoginPageSignsInWithoutTouchingTheClipboard) {
    startWithoutConsentHolding(std::nullopt);
    openAuthPageHeld();
    const std::optional<std::string> code = finish(authPage().sendAuthCode("13912345678", "verification-login"));
    ASSERT_FALSE(code.value_or("").empty()) << "the development service hands the code back";
    // Chosen against the code actually issued, so that it is wrong in every run: "000000" unless
    // that happens to be the code, then "111111".
    const std::string wrongCode = *code == "000000" ? "111111" : "000000";
    EXPECT_NE(pageFailure(authPage().verificationLogin("13912345678", wrongCode, "")), "no failure")
        << "a wrong code fails on the page";
    EXPECT_FALSE(state().account.session().has_value());
    // Saved by the input method meanwhile: the phrase sync after the login
    // reads the store again, and without consent reaches no further.
    const std::vector<CustomPhraseEntry> savedElsewhere{{"输入法里存的", "srf"}};
    run(store->saveCustomPhraseEntries(savedElsewhere));
    // The write above went straight to the store, so the state does not know of it yet. This makes
    // the later match proof that the login caused a new read.
    ASSERT_TRUE(state().customPhraseEntries.empty());
    EXPECT_NO_THROW(finish(authPage().verificationLogin("13912345678", *code, "")));
    ASSERT_TRUE(state().account.session().has_value());
    EXPECT_EQ(state().account.session()->user.phone, "13912345678");
    EXPECT_EQ(storedSession()->accessToken, state().account.session()->accessToken);
    EXPECT_EQ(lastToast(), QStringLiteral("验证码登录成功"));
    // The phrase sync goes on after verificationLogin has returned, so its result has to be waited
    // for.
    waitFor([&] { return state().customPhraseEntries == savedElsewhere; }, "the phrases reread from the store");
    settle();
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/v1/phrases")).empty()) << "no phrase request before consent";
    EXPECT_EQ(host->recordsOf("configure").back().arguments.at("accessToken"), state().account.session()->accessToken);
}

TEST_F(AccountPagesTest, PasswordResetThroughTheLoginPageLetsTheNewPasswordSignIn) {
    startWithoutConsentHolding(std::nullopt);
    openAuthPageHeld();
    EXPECT_FALSE(pageFailure(authPage().resetPassword(kDemoPhone, "1", "new-secret-1")).empty());
    // Codes are asked for with a purpose. This one is for the reset, where the login test above
    // uses "verification-login".
    const std::optional<std::string> code = finish(authPage().sendAuthCode(kDemoPhone, "reset-password"));
    finish(authPage().resetPassword(kDemoPhone, code.value_or(""), "new-secret-1"));
    EXPECT_FALSE(state().account.session().has_value()) << "a reset signs nobody in";
    // The old password being refused shows that the service took the reset, not just that the call
    // returned.
    EXPECT_NE(pageFailure(authPage().login(kDemoPhone, "orvane-demo")), "no failure");
    finish(authPage().login(kDemoPhone, "new-secret-1"));
    EXPECT_TRUE(state().account.session().has_value());
    EXPECT_EQ(lastToast(), QStringLiteral("登录成功"));
}

TEST_F(AccountPagesTest, TheQuickLoginOfAnotherPlatformFailsOnThePage) {
    startWithoutConsentHolding(std::nullopt);
    openAuthPageHeld();
    EXPECT_EQ(pageFailure(authPage().huaweiQuickLogin("credential")), "华为账号一键登录仅支持 HarmonyOS");
    // The refusal is made locally: not even one request reached the service.
    EXPECT_TRUE(servicePaths().empty());
}

TEST_F(AccountPagesTest, DeactivationThroughTheAccountPageSignsOutAndTheAccountIsGone) {
    startSignedIn();
    openAuthPageHeld();
    // Kept as a copy so the later calls use the callbacks of this same page. With a session
    // present openAuthPage shows the account page; without one it shows the login page.
    const controller::AuthPageRequest page = authPage();
    EXPECT_EQ(page.page, controller::AuthPageRequest::Page::account);
    EXPECT_EQ(page.phone, kDemoPhone);

    // A refused code comes back as false with an error toast instead of an exception, unlike the
    // login and reset callbacks, whose failures are thrown to the page.
    EXPECT_EQ(finish(page.deactivateAccount("1")), false);
    EXPECT_TRUE(views.toasts().back().isError);
    EXPECT_TRUE(state().account.session().has_value()) << "a refused code keeps the session";

    const std::optional<std::string> code = finish(page.sendAuthCode(kDemoPhone, "deactivate-account"));
    EXPECT_EQ(finish(page.deactivateAccount(code.value_or(""))), true);
    settle();
    EXPECT_FALSE(state().account.session().has_value());
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_EQ(lastToast(), QStringLiteral("账号已禁用"));
    EXPECT_EQ(host->recordsOf("configure").back().arguments.at("accessToken"), "");

    // The call is made past the page, after the session has gone: it answers false with a toast of
    // its own.
    EXPECT_FALSE(finish(home->accountCodes().deactivateAccount("123")));
    EXPECT_EQ(lastToast(), QStringLiteral("当前未登录"));
}

TEST_F(AccountPagesTest, TheVoiceTabWithoutASessionOpensTheLoginPageOnceHoweverOftenTapped) {
    startWithoutConsentHolding(demoSessionExpiringIn(-5s));
    views.holdOpen(ViewKind::authPage);
    // Consent is stored only after start-up, so start-up has read no account and the zero reads
    // checked below speak for the taps. The session expired 5 s ago and is therefore present but
    // unusable.
    storeConsent();
    // The taps follow each other with no settling between them, so the second and third arrive
    // while the first redirect is still under way.
    for (int tap = 0; tap < 3; ++tap) home->assembly().handleTabSelectionFromUi(ui::AppTab::voice);
    settle();
    EXPECT_EQ(state().tab, ui::AppTab::home);
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 1);
    EXPECT_EQ(meReads(), 0u) << "an expired session is not refreshed from the tab";
    EXPECT_EQ(std::count_if(views.toasts().begin(), views.toasts().end(),
                            [](const FakeViews::Toast& toast) { return toast.text == QStringLiteral("请先登录后使用语音输入"); }),
              1)
        << "one redirect at a time";
    EXPECT_EQ(state().voicePrompt, "请先登录后使用语音输入");
    EXPECT_EQ(state().padMode, ui::MobilePadMode::nineGrid);
    views.close(ViewKind::authPage, std::nullopt);
    settle();
    // The redirect flag has to fall when the page closes, even though nobody signed in. If it
    // stayed set, later taps on the voice tab would open nothing.
    EXPECT_FALSE(state().account.redirectingToLogin());
    home->assembly().handleTabSelectionFromUi(ui::AppTab::voice);
    settle();
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 2) << "the guard was released";
}

TEST_F(AccountPagesTest, TheProfilePageSavesTrimmedBasicsAndNeedsASession) {
    startWithoutConsentHolding(std::nullopt);
    finish(home->profile().openProfilePage());
    EXPECT_EQ(views.presentedCount(ViewKind::profileInfoPage), 0);
    EXPECT_EQ(lastToast(), QStringLiteral("请先登录"));
    // The first controller has to go before startSignedIn creates another on the same store, this
    // time with consent and a session.
    home.reset();

    startSignedIn();
    views.holdOpen(ViewKind::profileInfoPage);
    base::detach(home->profile().openProfilePage());
    waitFor([&] { return views.openCount(ViewKind::profileInfoPage) == 1; }, "the profile page");
    // All three values carry blanks on purpose: "  小明 " has to reach the store as "小明", and the
    // gender and birthday are trimmed in the same way.
    finish(views.newest<controller::ProfileInfoPageRequest>().save(
        {.nickname = "  小明 ", .gender = " male", .birthday = "1990-01-02 "}));
    EXPECT_EQ(run(store->loadProfileNickname()), "小明");
    EXPECT_EQ(run(store->loadProfileGender()), "male");
    EXPECT_EQ(run(store->loadProfileBirthday()), "1990-01-02");
    // The home view gets its state with a frame, so one is pumped before the view is read; the
    // store could be checked without it.
    views.pumpFrame();
    EXPECT_EQ(views.home()->state.profileNickname, QStringLiteral("小明"));
    EXPECT_EQ(views.home()->state.profileTitle(), QStringLiteral("小明"));
}

TEST_F(AccountPagesTest, PullToRefreshReadsStoreThenPhrasesThenAccountThenQuota) {
    startSignedIn();
    advance(std::chrono::seconds(5), std::chrono::milliseconds(50));  // past the start's delayed account reads
    settle();
    // From here the request list holds the pull to refresh alone, which lets the test check exact
    // positions and a total of four.
    service.clearRequests();
    // Changed in the store behind the controller's back. The new name can reach the state only if
    // the refresh reads the store again.
    run(store->saveProfileNickname("外面改的"));
    finish(views.home()->actions.refreshAppData());
    EXPECT_EQ(state().account.profileNickname(), "外面改的");
    std::vector<std::string> paths = servicePaths();
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], "/v1/phrases") << "the phrase sync's read";
    EXPECT_EQ(paths[1], "/v1/phrases") << "the phrase sync's save";
    // The first two paths are the same, so the order of read and save shows only in the methods.
    const auto phraseRequests = service.requestsTo(QStringLiteral("/v1/phrases"));
    ASSERT_EQ(phraseRequests.size(), 2u);
    EXPECT_EQ(phraseRequests[0].method, "GET");
    EXPECT_EQ(phraseRequests[1].method, "PUT") << "one whole sync: its read, then its save";
    EXPECT_EQ(paths[2], "/v1/auth/me");
    EXPECT_THAT(paths[3], HasSubstr("/v1/account/usage-quota/"));
}

TEST_F(AccountPagesTest, AnOverviewReadRejectedIsExchangedAndAFailureKeepsTheSession) {
    startSignedIn();
    const std::string before = state().account.session()->accessToken;
    // A 401 here is not final: the refresh token is exchanged for a new session, which then has to
    // be in both the state and the store.
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.status = 401});
    finish(home->account().refreshAccountOverview());
    ASSERT_TRUE(state().account.session().has_value());
    EXPECT_NE(state().account.session()->accessToken, before);
    EXPECT_EQ(storedSession()->accessToken, state().account.session()->accessToken);

    // A 500 leaves the session alone and is only logged. This differs from the refresh at start-up
    // or before a protected action, where a failure signs the user out.
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.status = 500});
    finish(home->account().refreshAccountOverview());
    EXPECT_TRUE(state().account.session().has_value()) << "a failed overview keeps the session";
    EXPECT_THAT(logs.allMessages(), HasSubstr("account overview refresh failed: "));
}

// The stale-read mend for the overview read: a logout, and another login,
// during the held read.
TEST_F(AccountPagesTest, ALogoutOrAnotherLoginDuringTheOverviewReadIsNotUndone) {
    startSignedIn();
    const std::string old = state().account.session()->accessToken;
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.headDelay = 300ms});
    bool done = false;
    // The references are passed as parameters, not captured, because this closure is a temporary
    // that is gone after the statement, while the coroutine runs on. Parameters are kept in the
    // coroutine's own frame.
    [](controller::AccountFlow& account, bool& done) -> QCoro::Task<> {
        co_await account.refreshAccountOverview();
        done = true;
    }(home->account(), done);
    // The first read was the one at start-up, so a count of 2 means that the held read has reached
    // the service and its answer is still to come.
    waitFor([&] { return meReads() == 2; }, "the held read");
    // The answer is queued first because logout asks for confirmation before it does anything.
    views.answerWith(controller::DangerConfirmAnswer{.confirmed = true});
    // Configure calls up to this point carried the old token rightly, so only those from this
    // index on are checked.
    const std::size_t configuresBefore = host->recordsOf("configure").size();
    EXPECT_TRUE(finish(home->signIn().logout()));
    finish(home->signIn().login(kDemoPhone, "orvane-demo"));
    const std::string newer = state().account.session()->accessToken;
    waitFor([&] { return done; }, "the overview read");
    // Longer than the 300 ms the reply was held back, so a late effect of the old read would have
    // shown by now.
    settle(400ms);
    EXPECT_EQ(state().account.session()->accessToken, newer);
    EXPECT_EQ(storedSession()->accessToken, newer);
    // If both logins had the same token, the loop below could not tell a stale configure call from
    // a current one.
    ASSERT_NE(old, newer);
    const auto configures = host->recordsOf("configure");
    for (std::size_t i = configuresBefore; i < configures.size(); ++i)
        EXPECT_NE(configures[i].arguments.at("accessToken"), old) << "configure " << i << " carried the old token";
}

}  // namespace
}  // namespace orvane::app::testing
