// The account's state on its own: what each transition does to the session,
// the quota, the re-reads' generation, the device id and the profile; when a
// session counts as usable; the one login redirect at a time; and an account
// read adopted for a session no longer in force stops a debug build.
#include "app/controller/account/account_state.h"
#include "app/controller/voice_typing_home_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using controller::AccountState;
using controller::ProfileBasics;
using controller::StoredAccount;

// Checks the account's transitions through its read-only functions, with no controller, store or
// clock behind it. The main table builds a starting account, applies one transition and compares
// the token, quota, generation, device id and profile, so a side effect on a part the transition
// should leave alone fails as well. Expiry is judged against this fixed instant, which the tests
// pass in themselves. Compile-time checks then cover direct writes to the session and quota, and
// death tests cover calls made in an order the account refuses.
const base::Instant kReadAt = base::Instant::fromMillisecondsSinceEpoch(1'800'000'000'000);

// The refresh token is the same for each session made here, so only the access token and the
// expiry tell two of them apart. Leaving out the expiry gives a session whose end is unknown.
AuthSession sessionWith(std::string token, std::optional<base::Instant> expiresAt = std::nullopt) {
    AuthSession session;
    session.accessToken = std::move(token);
    session.refreshToken = "refresh";
    session.expiresAt = expiresAt;
    return session;
}

// Only the used count varies, so a quota of 120 and one of 9 differ in a single field when the
// table compares whole values.
UsageQuotaStatus quotaOf(std::int64_t used) {
    return {.enabled = true, .authenticated = true, .limitChars = 5000, .usedChars = used};
}

// Signed in with token "a", a quota read and a profile kept on the device.
AccountState signedInWithQuota() {
    AccountState account;
    // Restoring has to come before the quota read: a restore drops the quota, as the start-up case
    // in the table shows, so the other order would leave this account without one.
    account.restored({.session = sessionWith("a"),
                      .anonymousDeviceId = "device-1",
                      .profile = {.nickname = "小林", .gender = "female", .birthday = "1990-01-02"}});
    account.quotaRead(quotaOf(120));
    return account;
}

// One row: how the account starts, the one transition applied, and the values expected afterwards.
// The parts a transition must not touch are spelled out too.
struct TransitionCase {
    const char* name;
    std::function<AccountState()> from;
    std::function<void(AccountState&)> act;
    std::optional<std::string> token;  // of the session afterwards; none: signed out
    std::optional<UsageQuotaStatus> quota;
    // A difference, not an absolute value, so a row does not depend on how many transitions its
    // starting account went through.
    std::int64_t generationGrowth;
    std::string deviceId;
    ProfileBasics profile;
};

// Must stay equal to the profile written out in signedInWithQuota; the rows that expect an
// untouched profile compare against this copy.
const ProfileBasics kProfile{.nickname = "小林", .gender = "female", .birthday = "1990-01-02"};

TEST(AccountStateTest, EachTransitionSetsTheSessionQuotaAndGeneration) {
    const TransitionCase cases[] = {
        {"a login from signed out starts a new identity without a quota",
         [] {
             AccountState account;
             // A quota read while signed out gives the login something to drop; without it the
             // expected empty quota would hold even if signedIn left the quota alone.
             account.quotaRead(quotaOf(7));
             return account;
         },
         [](AccountState& a) { a.signedIn(sessionWith("b")); }, "b", std::nullopt, 1, "", {}},
        {"a login over another identity drops that one's quota", signedInWithQuota,
         [](AccountState& a) { a.signedIn(sessionWith("b")); }, "b", std::nullopt, 1, "device-1", kProfile},
        {"a sign-out keeps the device and the profile", signedInWithQuota, [](AccountState& a) { a.signedOut(); },
         std::nullopt, std::nullopt, 1, "device-1", kProfile},
        {"a renewed session reads its quota again, in the same generation", signedInWithQuota,
         [](AccountState& a) { a.sessionRenewed("a", sessionWith("a2")); }, "a2", std::nullopt, 0, "device-1",
         kProfile},
        {"an overview read keeps the quota", signedInWithQuota,
         [](AccountState& a) { a.overviewRead("a", sessionWith("a", kReadAt)); }, "a", quotaOf(120), 0, "device-1",
         kProfile},
        {"a quota read while signed out", [] { return AccountState(); },
         [](AccountState& a) { a.quotaRead(quotaOf(9)); }, std::nullopt, quotaOf(9), 0, "", {}},
        {"a round of usage re-reads changes nothing else", signedInWithQuota,
         [](AccountState& a) { (void)a.statsRefreshBegins(); }, "a", quotaOf(120), 1, "device-1", kProfile},
        {"the stored account at start-up comes without a quota", signedInWithQuota,
         [](AccountState& a) { a.restored({.session = sessionWith("c"), .anonymousDeviceId = "device-2"}); }, "c",
         std::nullopt, 0, "device-2", {}},
        {"the defaults keep the device id", signedInWithQuota, [](AccountState& a) { a.defaultsRestored(); },
         std::nullopt, std::nullopt, 0, "device-1", {}},
        {"a changed profile", signedInWithQuota, [](AccountState& a) { a.profileChanged({.nickname = "林"}); }, "a",
         quotaOf(120), 0, "device-1", ProfileBasics{.nickname = "林"}},
    };
    for (const TransitionCase& c : cases) {
        AccountState account = c.from();
        // Taken after the starting account is built and before the act, so only the transition
        // under test counts towards the growth.
        const std::int64_t generation = account.authStatsRefreshGeneration();
        c.act(account);
        // Turns a missing session into an empty optional, so signed out and signed in with another
        // token both show up as a plain mismatch.
        EXPECT_EQ(account.session() ? std::optional(account.session()->accessToken) : std::nullopt, c.token) << c.name;
        EXPECT_EQ(account.usageQuota(), c.quota) << c.name;
        EXPECT_EQ(account.authStatsRefreshGeneration() - generation, c.generationGrowth) << c.name;
        EXPECT_EQ(account.anonymousDeviceId(), c.deviceId) << c.name;
        EXPECT_EQ(account.profileBasics(), c.profile) << c.name;
    }
}

// Having a token and having a usable session are separate answers: an expired session still has
// its token. The expiry itself is already too late, so with kReadAt as the moment asked about,
// kReadAt + 1s is usable while kReadAt and kReadAt - 1s are not. A token of blanks counts as none,
// and an unknown expiry does not make a session unusable.
TEST(AccountStateTest, ASessionIsUsableWithATokenUntilItsExpiry) {
    struct Case {
        const char* name;
        std::optional<AuthSession> session;
        bool hasToken;
        bool usable;
    };
    const Case cases[] = {
        {"signed out", std::nullopt, false, false},
        {"a blank token", sessionWith(" \t "), false, false},
        {"no expiry known", sessionWith("a"), true, true},
        {"expiring later", sessionWith("a", kReadAt + 1s), true, true},
        {"expiring now", sessionWith("a", kReadAt), true, false},
        {"expired", sessionWith("a", kReadAt - 1s), true, false},
    };
    for (const Case& c : cases) {
        AccountState account;
        account.restored({.session = c.session});
        EXPECT_EQ(account.hasAuthToken(), c.hasToken) << c.name;
        EXPECT_EQ(account.hasUsableAuthSession(kReadAt), c.usable) << c.name;
    }
}

TEST(AccountStateTest, OneLoginRedirectAtATime) {
    AccountState account;
    EXPECT_TRUE(account.loginRedirectBegins());
    // The refused call must leave the running redirect in place, which the next line confirms.
    EXPECT_FALSE(account.loginRedirectBegins()) << "a second redirect while the first runs";
    EXPECT_TRUE(account.redirectingToLogin());
    account.loginRedirectEnds();
    EXPECT_FALSE(account.redirectingToLogin());
    EXPECT_TRUE(account.loginRedirectBegins()) << "the guard was released";
}

// The record holds the account behind read-only functions: no part can
// write the session or the quota without a transition.
template <typename T>
concept WritesTheSession = requires(T& t, AuthSession session) { t.session = session; };
// Holds if the assignment compiles, so a const reference from session() makes it false. An
// optional returned by value would make it true, since a temporary of that type can be assigned
// to.
template <typename T>
concept WritesTheAccountsSession = requires(T& t, AuthSession session) { t.account.session() = session; };
template <typename T>
concept WritesTheAccountsQuota = requires(T& t, UsageQuotaStatus quota) { t.account.usageQuota() = quota; };
// A control with a writable session member. It proves the first concept can be true at all;
// otherwise a mistake inside it would let the negative assertion pass for no reason.
struct TheRecordBeforeTheAccount {
    std::optional<AuthSession> session;
};
static_assert(WritesTheSession<TheRecordBeforeTheAccount>, "the check sees the old shape");
static_assert(!WritesTheSession<controller::VoiceTypingHomeState>);
static_assert(!WritesTheAccountsSession<controller::VoiceTypingHomeState>);
static_assert(!WritesTheAccountsQuota<controller::VoiceTypingHomeState>);

// A read that started with one session and ends after a login replaced it
// must be dropped by its caller; adopting it stops a debug build.
TEST(AccountStateDeathTest, AReadAdoptedForAReplacedSessionStopsADebugBuild) {
#ifdef NDEBUG
    // Without the checks the statements below would simply run to their end, so the test reports
    // itself skipped instead of passing with nothing proved.
    GTEST_SKIP() << "the checks are compiled out of this build";
#endif
    // This style runs the test binary anew for each death statement instead of only forking, which
    // matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second login puts "b" in force, so a read carrying "a" no longer matches. The account is
    // built inside the statement because that runs in a child process.
    EXPECT_DEBUG_DEATH(
        {
            AccountState account;
            account.signedIn(sessionWith("a"));
            account.signedIn(sessionWith("b"));
            account.overviewRead("a", sessionWith("a"));
        },
        "an account read adopted for a session no longer in force");
    // Here no session is in force at all, so even the token that was valid a moment ago must be
    // refused.
    EXPECT_DEBUG_DEATH(
        {
            AccountState account;
            account.signedIn(sessionWith("a"));
            account.signedOut();
            account.sessionRenewed("a", sessionWith("a2"));
        },
        "an account read adopted for a session no longer in force");
    EXPECT_DEBUG_DEATH(
        {
            AccountState account;
            account.loginRedirectEnds();
        },
        "a login redirect ended that never began");
}

}  // namespace
}  // namespace orvane::app::testing
