/*
 * Checks how the session, user, usage, quota and backend configuration records are read from JSON,
 * written back and queried. Most tests parse a short JSON text, build a record with fromJson and
 * compare its fields; tables of cases cover the variants of one rule. Reading a session also takes
 * the current time, here the fixed kNow, so relative expiries give the same result on each run.
 * Wrong types are not treated alike: some keys throw JsonTypeError, others fall back to a default,
 * and the tests pin down which. No test changes shared state, so they can run in any order.
 */
#include "app/app_config.h"
#include "app/auth_session.h"
#include "app/backend_runtime_config.h"
#include "app/usage_quota_status.h"
#include "base/outside_json.h"
#include "tests/support/fuzz_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace orvane::app {
namespace {

using base::Instant;
using base::Json;

// The fraction of a second is deliberately not zero: an expiry computed from this time shows
// whether microseconds survive reading and writing.
const Instant kNow = Instant::fromMicrosecondsSinceEpoch(1'767'225'600'123'456);  // 2026-01-01T00:00:00.123456Z

// A missing key is not an error. User and usage statistics equal default-constructed ones, and the
// expiry stays unknown rather than becoming kNow.
TEST(AuthSession, EmptyObjectGivesSignedOutDefaults) {
    const AuthSession session = AuthSession::fromJson(Json::object(), kNow);
    EXPECT_EQ(session.user, AppUser());
    EXPECT_EQ(session.user.status, "active");
    EXPECT_EQ(session.accessToken, "");
    EXPECT_EQ(session.refreshToken, "");
    EXPECT_EQ(session.projectKey, "duvur-odozu-vidaru");
    EXPECT_EQ(session.usageStats, AppUsageStats());
    EXPECT_EQ(session.expiresAt, std::nullopt);
    EXPECT_FALSE(session.hasAccessToken());
}

// A readable "expires_at" wins over "expires_in"; null or unreadable text falls through to it.
// "expires_in" counts seconds from kNow and may be negative, giving an expiry in the past. Only a
// JSON integer is taken: 3600.0 and "3600" both leave the expiry unknown.
TEST(AuthSession, ExpiryFromExpiresAtOrExpiresIn) {
    struct Case {
        const char* json;
        std::optional<Instant> expected;
    };
    // The same moment as both texts in the first two cases: 08:00 at an offset of +08:00 is 00:00
    // UTC.
    const Instant newYear2025 = Instant::fromSecondsSinceEpoch(1'735'689'600);
    const std::array cases = {
        Case{R"({"expires_at": "2025-01-01T00:00:00Z"})", newYear2025},
        Case{R"({"expires_at": "2025-01-01T08:00:00+08:00", "expires_in": 60})", newYear2025},
        Case{R"({"expires_at": "soon", "expires_in": 3600})", kNow + std::chrono::hours(1)},
        Case{R"({"expires_in": 3600})", kNow + std::chrono::hours(1)},
        Case{R"({"expires_at": null, "expires_in": -10})", kNow - std::chrono::seconds(10)},
        Case{R"({"expires_in": 3600.0})", std::nullopt},
        Case{R"({"expires_in": "3600"})", std::nullopt},
        Case{R"({})", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(AuthSession::fromJson(Json::parse(c.json), kNow).expiresAt, c.expected) << c.json;
    // A number in "expires_at" throws, unlike unreadable text, which is passed over.
    EXPECT_THROW(AuthSession::fromJson(Json::parse(R"({"expires_at": 1735689600})"), kNow), base::JsonTypeError);
}

// Compares the whole text, so a moved, renamed or missing key fails. Fields absent from the input
// are written with their defaults, and the 60 seconds become an absolute time, kNow plus one
// minute.
TEST(AuthSession, WritesDocumentedKeyOrderAndExpiryOnlyWhenKnown) {
    AuthSession session = AuthSession::fromJson(
        Json::parse(R"({"expires_in": 60, "refresh_token": "r", "access_token": "a", "user": {"id": 7}})"), kNow);
    EXPECT_EQ(base::compactJsonText(session.toJson()),
              R"({"user":{"id":7,"username":"","email":"","phone":"","display_name":"","status":"active"},)"
              R"("access_token":"a","refresh_token":"r","project_key":"duvur-odozu-vidaru",)"
              R"("usage_stats":{"usage_count":0,"input_count":0,"dictate_count":0,"text_action_count":0,)"
              R"("dictate_text_chars":0,"total_text_chars":0,"today_text_chars":0,"last_seen_at":""},)"
              R"("expires_at":"2026-01-01T00:01:00.123456Z"})");

    // With no expiry the key is left out, not written as null. "expires_in" is not written either,
    // as it would be counted anew at each read.
    session.expiresAt.reset();
    EXPECT_FALSE(session.toJson().contains("expires_at"));
    EXPECT_FALSE(session.toJson().contains("expires_in"));
}

// The id and phone are given as text here, so the test also shows that an id read from text is
// equal after being written and read again.
TEST(AuthSession, RereadGivesEqualSessionWithAbsoluteExpiry) {
    const AuthSession original = AuthSession::fromJson(
        Json::parse(R"({"user": {"id": "12", "phone": "138"}, "access_token": "tok", "expires_in": 3600,
                       "usage_stats": {"dictate_count": 4, "total_text_chars": 90}})"),
        kNow);
    // Re-read a day later: the expiry is the one computed at the first read.
    const AuthSession reread = AuthSession::fromJson(original.toJson(), kNow + std::chrono::hours(24));
    EXPECT_EQ(reread, original);
    // The reread happens 24 hours after kNow, so this expiry has already passed by then. It is
    // still kept as stored.
    EXPECT_EQ(reread.expiresAt, kNow + std::chrono::hours(1));
}

// An expiry beyond what "expires_at" holds is clamped to its ends, so the
// stored session reads back with the same expiry.
TEST(AuthSession, FarExpiriesAreClampedToWhatTheStoredTextHolds) {
    const Instant latest = Instant::parseIso8601("9999-12-31T23:59:59.999999Z").value();
    const Instant earliest = Instant::parseIso8601("0000-01-01T00:00:00Z").value();
    // The division drops the fraction towards zero, so both counts stay just inside the range.
    // Adding the upper one to kNow gives 23:59:59.123456 on the last day, and the lower one gives
    // 00:00:00.123456 on the first. One second further in either direction crosses the end and
    // must be clamped.
    const std::int64_t secondsToLatest = (latest - kNow) / std::chrono::seconds(1);
    const std::int64_t secondsToEarliest = (earliest - kNow) / std::chrono::seconds(1);
    // The counts are kept as text because 18446744073709551615 does not fit a signed 64-bit
    // integer. The first value fits, but adding it to a time would overflow. 300000000000 seconds,
    // about 9,500 years, overflows nothing and still passes the year 9999.
    const struct {
        std::string expiresIn;
        Instant expected;
    } cases[] = {
        {"9223372036854775807", latest},
        {"18446744073709551615", latest},
        {"300000000000", latest},
        {std::to_string(secondsToLatest + 1), latest},
        {std::to_string(secondsToLatest), kNow + std::chrono::seconds(secondsToLatest)},
        {std::to_string(secondsToEarliest), kNow + std::chrono::seconds(secondsToEarliest)},
        {std::to_string(secondsToEarliest - 1), earliest},
        {"-9223372036854775808", earliest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiresIn);
        const AuthSession read =
            AuthSession::fromJson(Json::parse(R"({"access_token":"a","expires_in":)" + c.expiresIn + "}"), kNow);
        EXPECT_EQ(read.expiresAt, c.expected);
        // Goes through the written text, not just the Json value, so an expiry that the text form
        // cannot hold would show here.
        EXPECT_EQ(AuthSession::fromJson(Json::parse(base::compactJsonText(read.toJson())), kNow), read);
    }
}

// Whatever the kept inputs give is refused while parsing or, once read,
// written and read back as the same session.
TEST(AuthSession, KeptFuzzingInputsReadBackOrAreRefused) {
    // Each file is traced by name, so a failure tells which input caused it.
    for (const auto& file : orvane::testing::fuzzFixtures("auth_session")) {
        SCOPED_TRACE(file.filename().string());
        try {
            const AuthSession read =
                AuthSession::fromJson(base::parseOutsideJson(orvane::testing::readFuzzFixture(file)), kNow);
            // The second parse is inside the try block too, so text written by toJson is held to
            // the same parsing rules as the input.
            EXPECT_EQ(AuthSession::fromJson(base::parseOutsideJson(base::compactJsonText(read.toJson())), kNow), read);
        } catch (const base::OutsideJsonError& error) {
            // Nesting depth is the one accepted ground for refusal. An OutsideJsonError with
            // another reason fails the test.
            EXPECT_EQ(error.reason(), "nested deeper than 256 levels");
        }
    }
}

// A wrong type inside the session or user object throws, but a "user" or "usage_stats" that is not
// an object at all counts as absent and gives the defaults.
TEST(AuthSession, WrongTypesAndBlankTokens) {
    EXPECT_THROW(AuthSession::fromJson(Json::parse(R"({"access_token": 5})"), kNow), base::JsonTypeError);
    EXPECT_THROW(AuthSession::fromJson(Json::parse(R"({"user": {"username": []}})"), kNow), base::JsonTypeError);
    const AuthSession notObjects = AuthSession::fromJson(Json::parse(R"({"user": [1], "usage_stats": "x"})"), kNow);
    EXPECT_EQ(notObjects.user, AppUser());
    EXPECT_EQ(notObjects.usageStats, AppUsageStats());

    // The raw string leaves \n to the JSON parser, so the token is a space, a line end and a
    // space. A token of white space alone does not count as one.
    EXPECT_FALSE(AuthSession::fromJson(Json::parse(R"({"access_token": " \n "})"), kNow).hasAccessToken());
    EXPECT_TRUE(AuthSession::fromJson(Json::parse(R"({"access_token": "t"})"), kNow).hasAccessToken());
}

// Fields not named in the argument come from the source session. The expiry is copied as an
// absolute time, not counted again from the five seconds.
TEST(AuthSession, CopyWithKeepsTokensAndExpiry) {
    const AuthSession session = AuthSession::fromJson(
        Json::parse(R"({"access_token": "a", "refresh_token": "r", "expires_in": 5})"), kNow);
    AppUser user;
    user.id = 9;
    const AuthSession copy = session.copyWith({.projectKey = "other", .user = user});
    EXPECT_EQ(copy.accessToken, "a");
    EXPECT_EQ(copy.refreshToken, "r");
    EXPECT_EQ(copy.expiresAt, session.expiresAt);
    EXPECT_EQ(copy.projectKey, "other");
    EXPECT_EQ(copy.user.id, 9);
    EXPECT_EQ(copy.usageStats, session.usageStats);
}

// No form of id throws. A fraction is cut off, so 42.9 gives 42. Text is trimmed and must then be
// a number as a whole: " 42\t" gives 42, but "4 2" gives 0, as do null, true and a missing key.
TEST(AppUser, IdForms) {
    struct Case {
        const char* json;
        std::int64_t expected;
    };
    const std::array cases = {
        Case{R"({"id": 42})", 42},          Case{R"({"id": 42.9})", 42},  Case{R"({"id": "42"})", 42},
        Case{R"({"id": " 42\t"})", 42},     Case{R"({"id": "abc"})", 0},  Case{R"({})", 0},
        Case{R"({"id": null})", 0},         Case{R"({"id": true})", 0},   Case{R"({"id": "4 2"})", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AppUser::fromJson(Json::parse(c.json)).id, c.expected) << c.json;
}

// A display name or phone of white space alone is passed over, and the one chosen is returned
// trimmed. The username, as the last resort, is returned unchanged, spaces included.
TEST(AppUser, TitlePrefersDisplayNameThenPhoneThenUsername) {
    struct Case {
        const char* displayName;
        const char* phone;
        const char* username;
        const char* expected;
    };
    const std::array cases = {
        Case{" 小明 ", "138", "u", "小明"},
        Case{"   ", " 138 ", "u", "138"},
        Case{"", "", " user ", " user "},
        Case{"", "", "", ""},
    };
    for (const Case& c : cases) {
        AppUser user;
        user.displayName = c.displayName;
        user.phone = c.phone;
        user.username = c.username;
        EXPECT_EQ(user.title(), c.expected);
    }
}

// Counters accept numbers in text form, so "5" gives 5. For the dictated characters, absent and
// null differ: only an absent key takes the total.
TEST(AppUsageStats, CountersAndDictatedCharactersFallback) {
    const AppUsageStats stats = AppUsageStats::fromJson(
        Json::parse(R"({"dictate_count": 7, "input_count": 3, "total_text_chars": 120, "usage_count": "5"})"));
    EXPECT_EQ(stats.dictateCount, 7);
    EXPECT_EQ(stats.inputCount, 3);
    EXPECT_EQ(stats.usageCount, 5);
    EXPECT_EQ(stats.dictateTextChars, 120) << "absent key falls back to the total";
    EXPECT_EQ(AppUsageStats::fromJson(Json::parse(R"({"dictate_text_chars": null, "total_text_chars": 120})"))
                  .dictateTextChars,
              0)
        << "a present null is 0, not the total";
    // A present number is used instead of the total, with its fraction cut off.
    EXPECT_EQ(AppUsageStats::fromJson(Json::parse(R"({"dictate_text_chars": 30.7, "total_text_chars": 120})"))
                  .dictateTextChars,
              30);
}

// The values 1 to 7 are all different, so two counters read from or written to each other's key
// would show. Comparing the texts checks the order of the keys as well.
TEST(AppUsageStats, RoundTripInDocumentedOrder) {
    const Json json = Json::parse(
        R"({"usage_count":1,"input_count":2,"dictate_count":3,"text_action_count":4,"dictate_text_chars":5,)"
        R"("total_text_chars":6,"today_text_chars":7,"last_seen_at":"2026-01-01"})");
    const AppUsageStats stats = AppUsageStats::fromJson(json);
    EXPECT_EQ(base::compactJsonText(stats.toJson()), base::compactJsonText(json));
    EXPECT_EQ(AppUsageStats::fromJson(stats.toJson()), stats);
}

// The two flags lean opposite ways. "enabled" stays true unless the value is the JSON false, so
// null and 0 leave it on; "authenticated" stays false for the text "true".
TEST(UsageQuotaStatus, ReadingRules) {
    const UsageQuotaStatus empty = UsageQuotaStatus::fromJson(Json::object());
    EXPECT_TRUE(empty.enabled);
    EXPECT_FALSE(empty.authenticated);
    EXPECT_FALSE(empty.isUnlimited);
    EXPECT_EQ(empty.limitChars, 0);
    EXPECT_EQ(empty.usedChars, 0);

    EXPECT_TRUE(UsageQuotaStatus::fromJson(Json::parse(R"({"enabled": null})")).enabled);
    EXPECT_TRUE(UsageQuotaStatus::fromJson(Json::parse(R"({"enabled": 0})")).enabled);
    EXPECT_FALSE(UsageQuotaStatus::fromJson(Json::parse(R"({"enabled": false})")).enabled);
    EXPECT_FALSE(UsageQuotaStatus::fromJson(Json::parse(R"({"authenticated": "true"})")).authenticated);
    // The limit given as text does not stop the rest from being read, and 12.5 is cut to 12.
    EXPECT_EQ(UsageQuotaStatus::fromJson(Json::parse(R"({"limit_chars": "5000", "used_chars": 12.5})")).usedChars, 12);

    // Keys that are not kept are still type-checked.
    EXPECT_THROW(UsageQuotaStatus::fromJson(Json::parse(R"({"reset_at": 12})")), base::JsonTypeError);
    // These two keys tolerate a wrong type: text in the one and a list in the other are accepted.
    EXPECT_NO_THROW(UsageQuotaStatus::fromJson(Json::parse(R"({"remaining_chars": "x", "generated_at": []})")));
}

// Progress is used divided by limit, held between 0 and 1: 2500 of 5000 gives 0.5, 6000 of 5000
// gives 1 and -3 gives 0. An unlimited quota, or a limit of zero or less, gives 0, so no division
// by zero can reach the caller.
TEST(UsageQuotaStatus, ProgressAndLocalDefault) {
    struct Case {
        bool unlimited;
        std::int64_t limit;
        std::int64_t used;
        double expected;
    };
    const std::array cases = {
        Case{true, 5000, 2500, 0.0}, Case{false, 0, 10, 0.0},      Case{false, -5, 10, 0.0},
        Case{false, 5000, 6000, 1.0}, Case{false, 5000, 2500, 0.5}, Case{false, 5000, -3, 0.0},
    };
    for (const Case& c : cases) {
        UsageQuotaStatus quota;
        quota.isUnlimited = c.unlimited;
        quota.limitChars = c.limit;
        quota.usedChars = c.used;
        EXPECT_DOUBLE_EQ(quota.progress(), c.expected) << c.limit << " " << c.used;
    }
    // The sign-in state sets the local limit: 5000 signed in, 0 signed out. A signed-out quota is
    // still enabled, so a limit of 0 must not be read as disabled.
    EXPECT_EQ(UsageQuotaStatus::localDefault(SignInState::signedIn).limitChars, 5000);
    EXPECT_TRUE(UsageQuotaStatus::localDefault(SignInState::signedIn).authenticated);
    EXPECT_EQ(UsageQuotaStatus::localDefault(SignInState::signedOut).limitChars, 0);
    EXPECT_TRUE(UsageQuotaStatus::localDefault(SignInState::signedOut).enabled);
}

// Streaming needs both keys. The mode is compared trimmed and without regard to case, while the
// flag must be the JSON true: the text "true" gives upload, as does a missing key.
TEST(BackendRuntimeConfig, StreamingNeedsModeAndFlag) {
    struct Case {
        const char* json;
        DictationTransport expected;
    };
    const std::array cases = {
        Case{R"({"asr_input_mode": "  Stream ", "asr_stream_enabled": true})", DictationTransport::streaming},
        Case{R"({"asr_input_mode": "STREAM", "asr_stream_enabled": "true"})", DictationTransport::upload},
        Case{R"({"asr_input_mode": "upload", "asr_stream_enabled": true})", DictationTransport::upload},
        Case{R"({"asr_stream_enabled": true})", DictationTransport::upload},
        Case{R"({})", DictationTransport::upload},
    };
    for (const Case& c : cases) EXPECT_EQ(BackendRuntimeConfig::fromJson(Json::parse(c.json)).transport(), c.expected) << c.json;
    // A number given as the mode is turned into text, not refused with an exception.
    EXPECT_EQ(BackendRuntimeConfig::fromJson(Json::parse(R"({"asr_input_mode": 5})")).asrInputMode, "5");
}

TEST(AppConfig, LegalPagesResolveAgainstTheBuiltInBaseUrl) {
    // Checked first because the comparisons below would also hold for an empty base, with bare
    // paths as the addresses.
    EXPECT_FALSE(AppConfig::builtInBaseUrl().empty());
    EXPECT_EQ(AppConfig::termsUrl(), std::string(AppConfig::builtInBaseUrl()) + "/static/terms.html");
    EXPECT_EQ(AppConfig::privacyPolicyUrl(), std::string(AppConfig::builtInBaseUrl()) + "/static/privacy.html");
}

}  // namespace
}  // namespace orvane::app
