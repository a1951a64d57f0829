// The configuration's two paths, the lenient integers and the device
// identifier; the state's names and titles.
#include "macos/Runner/clipboard/macos_cloud_clipboard_configuration.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_state.h"

#include "platform/prefs/recording_preference_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane::host {
namespace {

using Configuration = MacosCloudClipboardConfiguration;
using channels::Value;
using channels::ValueMap;

constexpr std::string_view kDomain = Configuration::kPreferenceDomain;
// The base URL to fall back on for stored settings, recognisable in the expected account
// identities.
constexpr std::string_view kBuiltIn = "https://built.in.example";

// A fatal assertion needs a function returning void, and it leaves only this helper. The calling
// test carries on even when the store refused the value.
void store(prefs::PreferenceStore& preferences, std::string_view key, std::string_view text) {
    ASSERT_TRUE(preferences.setValue(kDomain, key, prefs::Value(text)).wasRefused() == false);
}

struct IntegerCase {
    const char* name;
    Value value;
    std::int64_t expected;
};

TEST(MacosCloudClipboardConfiguration, IntValueReadsOnlyWholeSignedDecimalsAndCutsNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Text has to be digits throughout, with at most one sign in front. Blanks are not trimmed,
    // and "1a" gives 0, not 1. Numbers are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. A
    // double of 2^63 is one past the largest int64, and converting it directly would be undefined,
    // so it has to be caught and read as 0.
    const std::vector<IntegerCase> cases{
        {"plus sign", Value("+5"), 5},
        {"minus zero", Value("-0"), 0},
        {"negative", Value("-42"), -42},
        {"letter after digits", Value("1a"), 0},
        {"leading blank", Value(" 5"), 0},
        {"trailing blank", Value("5 "), 0},
        {"sign alone", Value("-"), 0},
        {"both signs", Value("+-5"), 0},
        {"empty", Value(""), 0},
        {"one past int64", Value("9223372036854775808"), 0},
        {"int64 max", Value("9223372036854775807"), std::numeric_limits<std::int64_t>::max()},
        {"int64 min", Value("-9223372036854775808"), std::numeric_limits<std::int64_t>::min()},
        {"true", Value(true), 1},
        {"false", Value(false), 0},
        {"fraction", Value(2.9), 2},
        {"negative fraction", Value(-2.9), -2},
        {"NaN", Value(nan), 0},
        {"infinity", Value(infinity), 0},
        {"1e300", Value(1e300), 0},
        {"2^63 as double", Value(9223372036854775808.0), 0},
        {"int32", Value(std::int32_t{-7}), -7},
        {"int64", Value(std::int64_t{1} << 40), std::int64_t{1} << 40},
        {"list", Value(channels::ValueList{Value(1)}), 0},
        {"null", Value(), 0},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(Configuration::intValue(&c.value), c.expected) << c.name;
    }
    // The cast picks the overload for channel values; a bare nullptr would fit the JSON one just
    // as well.
    EXPECT_EQ(Configuration::intValue(static_cast<const Value*>(nullptr)), 0);
}

TEST(MacosCloudClipboardConfiguration, IntValueReadsJsonAlike) {
    // Text and numbers differ here too: the string "1.5" gives 0 because it is not all digits,
    // while the number 2.9 is cut to 2. The largest unsigned 64-bit number does not fit an int64
    // and gives 0, so it must not wrap round to -1.
    const std::vector<std::pair<base::Json, std::int64_t>> cases{
        {base::Json("+5"), 5},         {base::Json("1.5"), 0},      {base::Json("1e3"), 0},
        {base::Json(2.9), 2},          {base::Json(-2.9), -2},      {base::Json(true), 1},
        {base::Json(1e300), 0},        {base::Json(18446744073709551615ULL), 0},
        {base::Json(std::int64_t{-3}), -3}, {base::Json::array(), 0}, {base::Json(nullptr), 0},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(Configuration::intValue(&json), expected) << json.dump();
    }
}

// The account identity is put together as base URL, a bar, user id, a colon and token. Any change
// in one of these makes it a different account.
struct ArgumentsCase {
    const char* name;
    ValueMap arguments;
    bool enabled;
    std::string token;
    std::optional<std::string> baseURL;
    std::string accountIdentity;
    std::string deviceID;
};

TEST(MacosCloudClipboardConfiguration, FromArgumentsTrimsReadsLenientlyAndHasNoDefaultBaseUrl) {
    prefs::RecordingPreferenceStore preferences;
    // Stored with blanks around it, while the cases expect "stored-device", so the stored
    // identifier has to be trimmed as well.
    store(preferences, Configuration::kDeviceIdKey, "  stored-device \n");
    const std::vector<ArgumentsCase> cases{
        {"all given",
         {{"enabled", true}, {"baseUrl", " https://a.example/api \n"}, {"accessToken", "\ttok "},
          {"userId", std::int64_t{42}}, {"deviceId", " dev-1 "}},
         true, "tok", "https://a.example/api", "https://a.example/api|42:tok", "dev-1"},
        {"enabled false", {{"enabled", false}, {"baseUrl", "https://a.example"}, {"accessToken", "t"}},
         false, "t", "https://a.example", "https://a.example|0:t", "stored-device"},
        {"enabled as the text false counts as true",
         {{"enabled", "false"}, {"baseUrl", "https://a.example"}, {"accessToken", "t"}},
         true, "t", "https://a.example", "https://a.example|0:t", "stored-device"},
        {"empty base URL has no default", {{"baseUrl", ""}, {"accessToken", "t"}},
         true, "t", std::nullopt, "|0:t", "stored-device"},
        {"blank device id uses the stored one",
         {{"baseUrl", "https://a.example"}, {"accessToken", "t"}, {"deviceId", "   "}},
         true, "t", "https://a.example", "https://a.example|0:t", "stored-device"},
        {"user id text of digits", {{"baseUrl", "https://a.example"}, {"accessToken", "t"}, {"userId", "17"}},
         true, "t", "https://a.example", "https://a.example|17:t", "stored-device"},
        {"user id with a letter", {{"baseUrl", "https://a.example"}, {"accessToken", "t"}, {"userId", "1x7"}},
         true, "t", "https://a.example", "https://a.example|0:t", "stored-device"},
        {"user id fraction", {{"baseUrl", "https://a.example"}, {"accessToken", "t"}, {"userId", 9.99}},
         true, "t", "https://a.example", "https://a.example|9:t", "stored-device"},
        {"no token, no identity", {{"baseUrl", "https://a.example"}, {"accessToken", 5}},
         true, "", "https://a.example", "", "stored-device"},
        {"unparsable base URL", {{"baseUrl", "http://exa mple:99999"}, {"accessToken", "t"}},
         true, "t", std::nullopt, "http://exa mple:99999|0:t", "stored-device"},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Configuration configuration = Configuration::fromArguments(&c.arguments, preferences);
        EXPECT_EQ(configuration.enabled, c.enabled);
        EXPECT_EQ(configuration.token, c.token);
        EXPECT_EQ(configuration.baseURL.has_value(), c.baseURL.has_value());
        // Presence has been compared just above. This check keeps a mismatch from dereferencing an
        // empty optional, so the remaining cases still run.
        if (configuration.baseURL && c.baseURL) {
            EXPECT_EQ(configuration.baseURL->toString().toStdString(), *c.baseURL);
        }
        EXPECT_EQ(configuration.accountIdentity, c.accountIdentity);
        EXPECT_EQ(configuration.deviceID, c.deviceID);
    }
    // Without arguments sync stays enabled, but there is neither a token nor a base URL to work
    // with.
    const Configuration none = Configuration::fromArguments(nullptr, preferences);
    EXPECT_TRUE(none.enabled);
    EXPECT_TRUE(none.token.empty());
    EXPECT_FALSE(none.baseURL);
}

// An unset text means that the record is absent, which the cases keep apart from a record that is
// present but unreadable.
struct StoredCase {
    const char* name;
    std::optional<std::string> settings;
    std::optional<std::string> auth;
    bool enabled;
    std::string token;
    std::string accountIdentity;
};

TEST(MacosCloudClipboardConfiguration, FromStoredTextsTreatsUnreadableRecordsAsAbsent) {
    const std::string signedIn = R"({"access_token":" tok ","user":{"id":"12"}})";
    // The two records are judged separately, so broken settings fall back to enabled and the
    // built-in URL without losing the sign-in. The list case holds a switch set to false, which
    // must not be picked out of it. A user that is not an object leaves the id at 0, and the text
    // id "12" reads as 12.
    const std::vector<StoredCase> cases{
        {"nothing stored", std::nullopt, std::nullopt, true, "", ""},
        {"signed in, no settings", std::nullopt, signedIn, true, "tok", "https://built.in.example|12:tok"},
        {"settings switch off", R"({"cloud_clipboard_sync":false})", signedIn, false, "tok",
         "https://built.in.example|12:tok"},
        {"switch as text counts as on", R"({"cloud_clipboard_sync":"false"})", signedIn, true, "tok",
         "https://built.in.example|12:tok"},
        {"blank base URL uses the built-in one", R"({"api_base_url":"  "})", signedIn, true, "tok",
         "https://built.in.example|12:tok"},
        {"own base URL", R"({"api_base_url":" https://own.example "})", signedIn, true, "tok",
         "https://own.example|12:tok"},
        {"settings not JSON", "{nope", signedIn, true, "tok", "https://built.in.example|12:tok"},
        {"settings a list", R"([{"cloud_clipboard_sync":false}])", signedIn, true, "tok",
         "https://built.in.example|12:tok"},
        {"user not an object", std::nullopt, R"({"access_token":"tok","user":12})", true, "tok",
         "https://built.in.example|0:tok"},
        {"token not text", std::nullopt, R"({"access_token":12,"user":{"id":1}})", true, "", ""},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Configuration configuration = Configuration::fromStoredTexts(c.settings, c.auth, kBuiltIn, "dev");
        EXPECT_EQ(configuration.enabled, c.enabled);
        EXPECT_EQ(configuration.token, c.token);
        EXPECT_EQ(configuration.accountIdentity, c.accountIdentity);
        // Unlike fromArguments, this path has a built-in URL to fall back on, so a base URL is
        // expected in every case.
        EXPECT_TRUE(configuration.baseURL.has_value());
        EXPECT_EQ(configuration.deviceID, "dev");
    }
}

TEST(MacosCloudClipboardConfiguration, DeviceIdentifierIsMadeOnceAndYieldsToTheAnonymousId) {
    prefs::RecordingPreferenceStore preferences;
    const std::string made = Configuration::deviceIdentifier(preferences);
    // Six characters for the prefix and 36 for the part after it. The assertion ends the test on a
    // wrong length, since substr(6) would throw on a shorter string.
    ASSERT_EQ(made.size(), 6u + 36u);
    EXPECT_EQ(made.substr(0, 6), "macos-");
    // Converting to upper case must change nothing, so the generated part holds no lower-case
    // letters.
    EXPECT_EQ(made.substr(6), QString::fromStdString(made.substr(6)).toUpper().toStdString());
    EXPECT_EQ(preferences.text(kDomain, Configuration::kDeviceIdKey), made);
    // The first call has stored what it made, so the second returns the same identifier and does
    // not make another.
    EXPECT_EQ(Configuration::deviceIdentifier(preferences), made);

    // The anonymous id wins although a generated one is already stored, and it is trimmed on
    // reading.
    store(preferences, Configuration::kAnonymousDeviceIdKey, " anon-7 ");
    EXPECT_EQ(Configuration::deviceIdentifier(preferences), "anon-7");
}

TEST(MacosCloudClipboardConfigurationSource, RuntimeReplacesStoredForGoodAndStoredIsReadEveryCycle) {
    prefs::RecordingPreferenceStore preferences;
    MacosCloudClipboardConfigurationSource source(preferences, std::string(kBuiltIn));
    EXPECT_TRUE(source.current().token.empty());

    store(preferences, Configuration::kAuthSessionKey, R"({"access_token":"one","user":{"id":3}})");
    EXPECT_EQ(source.current().accountIdentity, "https://built.in.example|3:one");
    // Only the stored record changes, and the source is not told. The next call to current has to
    // see "two", so the result may not be kept from one call to the next.
    store(preferences, Configuration::kAuthSessionKey, R"({"access_token":"two","user":{"id":3}})");
    EXPECT_EQ(source.current().accountIdentity, "https://built.in.example|3:two");

    const ValueMap arguments{{"baseUrl", "https://rt.example"}, {"accessToken", "rt"}, {"deviceId", "d"}};
    source.setRuntime(&arguments);
    // Stored after the runtime arguments were set, so it must not show. The identity ends in
    // "0:rt" because the arguments name no user.
    store(preferences, Configuration::kAuthSessionKey, R"({"access_token":"three"})");
    EXPECT_EQ(source.current().accountIdentity, "https://rt.example|0:rt");
    source.setRuntime(nullptr);
    EXPECT_EQ(source.current().accountIdentity, "");
}

TEST(MacosCloudClipboardState, WireNamesAndMenuTitles) {
    using Kind = MacosCloudClipboardState::Kind;
    // An error shows its own message as the title when it has one and a general text when it has
    // none. The other kinds have fixed titles.
    const std::vector<std::tuple<MacosCloudClipboardState, std::string, std::string>> cases{
        {{.kind = Kind::disabled}, "disabled", "云剪切板未开启"},
        {{.kind = Kind::loggedOut}, "logged_out", "登录后可跨设备同步"},
        {{.kind = Kind::syncing}, "syncing", "正在同步\u2026"},
        {{.kind = Kind::ready}, "ready", "最近 5 分钟"},
        {{.kind = Kind::error, .errorMessage = "连接失败，正在自动重试"}, "error", "连接失败，正在自动重试"},
        {{.kind = Kind::error}, "error", "同步暂时不可用"},
    };
    for (const auto& [state, wire, title] : cases) {
        EXPECT_EQ(state.wireName(), wire);
        EXPECT_EQ(state.menuTitle(), title);
    }
    // The message counts in comparing two errors, so a new message is seen as a new state.
    EXPECT_NE((MacosCloudClipboardState{.kind = Kind::error, .errorMessage = "a"}),
              (MacosCloudClipboardState{.kind = Kind::error, .errorMessage = "b"}));
    // For a kind other than error the message is ignored, so one left over from an earlier error
    // does not make two ready states differ.
    EXPECT_EQ((MacosCloudClipboardState{.kind = Kind::ready, .errorMessage = "a"}),
              (MacosCloudClipboardState{.kind = Kind::ready}));
}

}  // namespace
}  // namespace orvane::host
