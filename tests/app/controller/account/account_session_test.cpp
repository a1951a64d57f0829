// Session refresh, sign-out and the account re-reads against the reference
// service; above all, that an old read never brings back a cleared or
// replaced session.
#include "tests/app/controller/controller_scenario.h"

#include <gmock/gmock.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;
using namespace std::chrono_literals;

constexpr const char* kDemoLogin = "13800138000";
constexpr const char* kDemoPassword = "orvane-demo";

// Starts a signed-in controller and drives logout and login to their end by pumping events until a
// flag is set. The tests hold or fail account reads at the service, act meanwhile, and then
// compare the tokens in the state, the store and the configure calls, which have to agree.
class AccountSessionTest : public ControllerScenario {
protected:
    // Consent and a stored session, then start-up up to its session refresh.
    AuthSession startSignedIn() {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        const AuthSession stored = storeDemoSession();
        startController();
        waitFor([&] { return state().loaded; }, "the load");
        return stored;
    }

    std::size_t meReads() const { return service.requestsTo(QStringLiteral("/v1/auth/me")).size(); }

    std::optional<AuthSession> storedSession() { return run(store->loadAuthSession()); }

    // Every "configure" sent since `from` and the tokens they carried.
    std::vector<std::string> configuredTokens(std::size_t from = 0) const {
        std::vector<std::string> tokens;
        const auto configures = host->recordsOf("configure");
        for (std::size_t i = from; i < configures.size(); ++i)
            tokens.push_back(configures[i].arguments.at("accessToken").get<std::string>());
        return tokens;
    }

    // Does not return before the logout is complete, so the local flag outlives the coroutine that
    // writes to it.
    void logoutConfirmed() {
        views.answerWith(controller::DangerConfirmAnswer{.confirmed = true});
        bool done = false;
        [](controller::SignInFlow& flow, bool& done) -> QCoro::Task<> {
            co_await flow.logout();
            done = true;
        }(home->signIn(), done);
        waitFor([&] { return done; }, "the logout");
    }

    void loginAsDemo() {
        bool done = false;
        [](controller::SignInFlow& flow, bool& done) -> QCoro::Task<> {
            co_await flow.login(kDemoLogin, kDemoPassword);
            done = true;
        }(home->signIn(), done);
        waitFor([&] { return done; }, "the login");
    }
};

TEST_F(AccountSessionTest, ARejectedReadIsFollowedByTheExchangeAndTheNewSessionIsStored) {
    // Scripted before the start, because start-up itself sends the read that has to be rejected.
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.status = 401, .body = R"({"detail":"expired"})"});
    const AuthSession stored = startSignedIn();
    // The request count alone is not enough: it rises when the exchange reaches the service,
    // before the controller has used the reply. The changed token shows that the new session has
    // arrived.
    waitFor([&] { return service.requestsTo(QStringLiteral("/v1/auth/refresh")).size() == 1 &&
                         state().account.session() && state().account.session()->accessToken != stored.accessToken; },
            "the exchanged session");
    settle();
    ASSERT_TRUE(storedSession().has_value());
    EXPECT_EQ(storedSession()->accessToken, state().account.session()->accessToken);
    EXPECT_EQ(configuredTokens().back(), state().account.session()->accessToken);
}

struct FailedRefreshCase {
    const char* name;
    // Path and reply pairs, queued in this order before start-up; two entries for the same path
    // answer two successive requests.
    std::vector<std::pair<const char*, tools::ScriptedReply>> replies;
};

class FailedRefreshTest : public AccountSessionTest, public ::testing::WithParamInterface<FailedRefreshCase> {};

// Kept as designed: every failed refresh signs the user out on this device.
TEST_P(FailedRefreshTest, SignsOutOnThisDevice) {
    for (const auto& [path, reply] : GetParam().replies) service.scriptReply(QString::fromLatin1(path), reply);
    startSignedIn();
    // Both conditions have to hold: the failed refresh removes the session, yet start-up goes on
    // and still starts its later services.
    waitFor([&] { return !state().account.session().has_value() && state().postPrivacyServicesStarted; },
            "the sign-out");
    settle();
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_EQ(configuredTokens().back(), "");
}

// Three different failures with one outcome: a rejected read whose exchange is refused too, a
// connection that breaks, and a plain server error without any 401.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedRefreshTest,
    ::testing::Values(
        FailedRefreshCase{"exchange_refused",
                          {{"/v1/auth/me", {.status = 401}}, {"/v1/auth/refresh", {.status = 401}}}},
        // Qt sends a GET once more when the connection closes unanswered.
        FailedRefreshCase{"network_failure",
                          {{"/v1/auth/me", {.fault = tools::ConnectionFault::CloseWithoutReply}},
                           {"/v1/auth/me", {.fault = tools::ConnectionFault::CloseWithoutReply}}}},
        FailedRefreshCase{"server_error", {{"/v1/auth/me", {.status = 500}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A logout while the start-up read is held by the service: the read's answer
// is dropped, neither the store nor the state holds the old tokens again.
TEST_F(AccountSessionTest, ALogoutDuringTheStartUpReadIsNotUndone) {
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.headDelay = 400ms});
    const AuthSession stored = startSignedIn();
    // Once the request is counted, its answer is still 400 ms away, so the logout below falls
    // between request and reply.
    waitFor([&] { return meReads() == 1; }, "the held read");
    const std::size_t configuresBefore = host->recordsOf("configure").size();
    logoutConfirmed();
    EXPECT_FALSE(state().account.session().has_value());
    // 600 ms outlasts the 400 ms delay, so the old answer has come in before the checks are
    // repeated.
    settle(600ms);
    EXPECT_FALSE(state().account.session().has_value()) << "the old read signed the user back in";
    EXPECT_FALSE(storedSession().has_value());
    for (const std::string& token : configuredTokens(configuresBefore)) EXPECT_EQ(token, "");
    EXPECT_THAT(views.toasts().back().text.toStdString(), ::testing::Eq("已退出登录"));
}

// Here the late answer is a failure, which would normally sign the user out. It belongs to the
// earlier session, so it must not touch the one that has replaced it.
TEST_F(AccountSessionTest, ALogoutAndAnotherLoginDuringAFailingReadKeepTheNewLogin) {
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.status = 500, .headDelay = 400ms});
    const AuthSession stored = startSignedIn();
    waitFor([&] { return meReads() == 1; }, "the held read");
    logoutConfirmed();
    loginAsDemo();
    ASSERT_TRUE(state().account.session().has_value());
    const std::string newToken = state().account.session()->accessToken;
    EXPECT_NE(newToken, stored.accessToken);
    settle(600ms);
    ASSERT_TRUE(state().account.session().has_value()) << "the old read's failure signed out the newer login";
    EXPECT_EQ(state().account.session()->accessToken, newToken);
    ASSERT_TRUE(storedSession().has_value());
    EXPECT_EQ(storedSession()->accessToken, newToken);
    EXPECT_NE(configuredTokens().back(), stored.accessToken);
}

TEST_F(AccountSessionTest, ReReadsComeAfter350And1400And3600MsEachFromTheEndOfThePreviousRead) {
    startSignedIn();
    waitFor([&] { return meReads() == 1 && state().account.session().has_value(); }, "the start-up read");
    settle();
    home->account().refreshAuthStatsSoon();
    // Checks a delay from both sides: 1 ms before it no read may have been made, and the last
    // millisecond has to bring one. For 350 ms the clock moves 349 ms and then 1 ms. The final
    // settle lets the read end, because the next delay starts only then.
    const auto expectReadAfter = [&](std::chrono::milliseconds delay, std::size_t readsBefore) {
        advance(delay - 1ms, delay - 1ms);
        settle();
        EXPECT_EQ(meReads(), readsBefore) << "early at " << delay.count() << " ms";
        advance(1ms, 1ms);
        waitFor([&] { return meReads() == readsBefore + 1; }, "the re-read");
        settle();
    };
    // The start-up read is the first, so the three delays take the count from 1 to 2, 3 and 4.
    expectReadAfter(350ms, 1);
    expectReadAfter(1400ms, 2);
    expectReadAfter(3600ms, 3);
    // 10 s is longer than the longest delay, so a fourth re-read on a similar schedule would show.
    advance(10s, 1s);
    settle();
    EXPECT_EQ(meReads(), 4u) << "three re-reads only";
}

TEST_F(AccountSessionTest, ANewerReReadStopsTheOlderLoopAndASignOutStopsBoth) {
    startSignedIn();
    waitFor([&] { return meReads() == 1 && state().account.session().has_value(); }, "the start-up read");
    settle();
    home->account().refreshAuthStatsSoon();
    advance(100ms, 100ms);
    home->account().refreshAuthStatsSoon();
    // The older loop was due at 350 ms and the newer one at 450 ms, counted from the first call.
    // The clock now stands at 450 ms, so with both alive there would be two more reads and a total
    // of 3.
    advance(350ms, 50ms);
    waitFor([&] { return meReads() == 2; }, "the newer loop's read");
    settle();
    EXPECT_EQ(meReads(), 2u) << "the older loop read too";
    logoutConfirmed();
    // The newer loop would have read again 1400 ms after its last read; the clock goes well past
    // that to show that the sign-out ended it.
    advance(10s, 100ms);
    settle();
    EXPECT_EQ(meReads(), 2u);
    EXPECT_FALSE(state().account.session().has_value());
}

// A re-read may fail after the controller went (the run ended while it was
// held): the loop ends there instead of waiting for the next one.
TEST_F(AccountSessionTest, AReReadFailingAfterTheControllerWentEndsItsLoop) {
    startSignedIn();
    waitFor([&] { return meReads() == 1 && state().account.session().has_value(); }, "the start-up read");
    settle();
    // Scripted after the start-up read has been answered, so that the failure falls on the first
    // re-read.
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.status = 500, .headDelay = 100ms});
    home->account().refreshAuthStatsSoon();
    advance(350ms, 350ms);
    waitFor([&] { return meReads() == 2; }, "the held re-read");
    // Destroys the controller while its request is still at the service; the coroutine waiting for
    // the reply has to cope with its owner being gone when it resumes.
    home.reset();
    // With the controller gone there is no state left to look at, so the log line is the sign that
    // the failure has come back to the loop.
    const auto failed = [&] {
        const auto lines = logs.lines();
        return std::any_of(lines.begin(), lines.end(), [](const auto& line) {
            return line.message.starts_with("usage stats refresh failed");
        });
    };
    pumpUntil(failed, 0.0);
    ASSERT_TRUE(failed());
    // The next re-read would be due 1400 ms after the failure. Moving 10 s ahead shows that the
    // loop has ended and is not merely waiting.
    advance(10s, 1s);
    settle();
    EXPECT_EQ(meReads(), 2u);
}

// The stale-read mend for the delayed re-reads: a logout and another login
// while the first re-read is held by the service.
TEST_F(AccountSessionTest, ALogoutAndAnotherLoginDuringAHeldReReadKeepTheNewLogin) {
    const AuthSession stored = startSignedIn();
    waitFor([&] { return meReads() == 1 && state().account.session().has_value(); }, "the start-up read");
    settle();
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.headDelay = 300ms});
    home->account().refreshAuthStatsSoon();
    advance(350ms, 350ms);
    waitFor([&] { return meReads() == 2; }, "the held re-read");
    const std::size_t configuresBefore = host->recordsOf("configure").size();
    logoutConfirmed();
    loginAsDemo();
    const std::string newToken = state().account.session()->accessToken;
    ASSERT_NE(newToken, stored.accessToken);
    settle(500ms);
    // The delays still open in the old loop add up to 1400 + 3600 = 5000 ms, so 6 s covers both of
    // them.
    advance(6s, 100ms);
    settle();
    ASSERT_TRUE(state().account.session().has_value());
    EXPECT_EQ(state().account.session()->accessToken, newToken);
    EXPECT_EQ(storedSession()->accessToken, newToken);
    for (const std::string& token : configuredTokens(configuresBefore)) EXPECT_NE(token, stored.accessToken);
    EXPECT_EQ(meReads(), 2u) << "the old loop stopped; the login started none";
}

TEST_F(AccountSessionTest, LogLinesNeverCarryATokenThroughLoginRefreshAndLogout) {
    // The rejected read forces an exchange, which gives the test a second pair of tokens besides
    // the stored one; the login after the logout adds a third.
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.status = 401});
    const AuthSession stored = startSignedIn();
    waitFor([&] { return service.requestsTo(QStringLiteral("/v1/auth/refresh")).size() == 1; }, "the exchange");
    settle();
    ASSERT_TRUE(state().account.session().has_value());
    // Copied out of the state, because the logout below clears the session and its tokens are
    // still needed for the search in the log.
    const AuthSession exchanged = *state().account.session();
    logoutConfirmed();
    loginAsDemo();
    const AuthSession loggedIn = *state().account.session();
    settle();
    const std::string lines = logs.allMessages();
    for (const AuthSession& session : {stored, exchanged, loggedIn}) {
        EXPECT_THAT(lines, ::testing::Not(::testing::HasSubstr(session.accessToken)));
        EXPECT_THAT(lines, ::testing::Not(::testing::HasSubstr(session.refreshToken)));
    }
    EXPECT_GE(host->count("configure"), 3) << "the configure calls ran and were not logged";
}

TEST_F(AccountSessionTest, LogoutCancelledOrDismissedKeepsTheSession) {
    startSignedIn();
    waitFor([&] { return state().account.session().has_value() && meReads() == 1; }, "the session");
    using Answer = std::optional<controller::DangerConfirmAnswer>;
    // Saying no and closing the dialog without an answer are separate cases for the caller, and
    // both have to leave the session in place.
    for (const Answer& answer : {Answer(controller::DangerConfirmAnswer{.confirmed = false}), Answer()}) {
        if (answer)
            views.answerWith(*answer);
        else
            views.answerDismissed(ViewKind::dangerConfirm);
        // Empty until the logout has returned. A plain bool starting at false could not tell a
        // refusal from a call that is still waiting.
        std::optional<bool> result;
        [](controller::SignInFlow& flow, std::optional<bool>& result) -> QCoro::Task<> {
            result = co_await flow.logout();
        }(home->signIn(), result);
        waitFor([&] { return result.has_value(); }, "the logout answer");
        EXPECT_EQ(result, false);
        EXPECT_TRUE(state().account.session().has_value());
    }
}

}  // namespace
}  // namespace orvane::app::testing
