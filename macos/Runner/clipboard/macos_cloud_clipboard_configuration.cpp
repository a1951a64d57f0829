/*
 * Works out the configuration for one synchronisation cycle, either from the arguments of a call
 * or from two JSON records in the preference store. Both paths read leniently, so a missing or
 * mistyped member becomes empty, zero or a default rather than an error, and both end in one
 * assembling step that derives the account identity. The source class answers with the runtime
 * configuration once one was set. Until then it reads the stored texts on each call and decodes
 * them again only when one differs from the text it remembers. The device identifier stays outside
 * that cache, and looking it up may write a new one to the preferences.
 */
#include "macos/Runner/clipboard/macos_cloud_clipboard_configuration.h"

#include "base/outside_json.h"
#include "base/unicode_text.h"
#include "platform/channels/macos_clipboard_channel.h"

#include <QUuid>

#include <charconv>
#include <cmath>

namespace orvane::host {
namespace {

using Configuration = MacosCloudClipboardConfiguration;


// A number or a boolean is not converted to text, so callers need only test for empty to cover a
// missing, mistyped or blank member.
std::string trimmedMember(const base::Json& object, std::string_view key) {
    const base::Json* value = base::presentValue(object, key);
    return value == nullptr || !value->is_string() ? std::string()
                                                    : base::trimmedCopy(value->get_ref<const std::string&>());
}

// A stored record is kept only when its text is a JSON object.
base::Json storedObject(const std::optional<std::string>& text) {
    if (!text) return base::Json::object();
    base::Json parsed = base::parseOutsideJsonOrDiscarded(*text);
    // An array or a bare number also becomes an empty object, so later lookups simply find no
    // members and need no type check.
    return parsed.is_object() ? std::move(parsed) : base::Json::object();
}

std::optional<std::string> storedText(prefs::PreferenceStore& preferences, std::string_view key) {
    return preferences.text(Configuration::kPreferenceDomain, key);
}

Configuration assembled(bool enabled, std::string_view base, std::int64_t userId, std::string token,
                        std::string deviceID) {
    Configuration configuration;
    configuration.enabled = enabled;
    // The identity must be built before the token is moved out on the next line, or it would be
    // made from a moved-from string. It uses the base as text, so it is set even when that text
    // gives no URL.
    configuration.accountIdentity = Configuration::accountIdentityOf(base, userId, token);
    configuration.token = std::move(token);
    configuration.baseURL = Configuration::parsedBaseUrl(base);
    configuration.deviceID = std::move(deviceID);
    return configuration;
}

}  // namespace

std::int64_t Configuration::intValue(std::string_view text) {
    // from_chars takes a "-" but no "+", and no sign may follow the first.
    const bool hasPlus = !text.empty() && text.front() == '+';
    const std::string_view number = hasPlus ? text.substr(1) : text;
    // For "-12" only "12" is checked here, while "+-5" has lost its plus, keeps the "-" and fails
    // the digit test below, giving 0.
    const std::string_view digits = !hasPlus && !number.empty() && number.front() == '-' ? number.substr(1) : number;
    if (digits.empty()) return 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
    }
    std::int64_t result = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    // Twenty nines pass the digit test but overflow, which from_chars reports as an error, so the
    // result is 0. The minus is part of `number`, so the lowest 64-bit value still parses.
    return error == std::errc() && end == number.data() + number.size() ? result : 0;
}

std::int64_t Configuration::intValue(double value) {
    // Only values whose truncation fits: -2^63 is exact, 2^63 is not.
    constexpr double kLowest = -9223372036854775808.0;
    // The bounds differ on purpose: -2^63 itself is a valid result, but 2^63 is one past the
    // largest. Casting a value outside them would be undefined behaviour. Inside them, -2.9
    // becomes -2.
    if (!std::isfinite(value) || value < kLowest || value >= -kLowest) return 0;
    return static_cast<std::int64_t>(value);
}

std::int64_t Configuration::intValue(const channels::Value* value) {
    if (value == nullptr) return 0;
    using Kind = channels::Value::Kind;
    switch (value->kind()) {
        case Kind::Bool: return *value->asBool() ? 1 : 0;
        case Kind::Int32:
        case Kind::Int64: return *value->asInt64();
        case Kind::Float64: return intValue(*value->asDouble());
        case Kind::String: return intValue(std::string_view(*value->asString()));
        default: return 0;
    }
}

std::int64_t Configuration::intValue(const base::Json* value) {
    if (value == nullptr) return 0;
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    // The unsigned test must come first, because is_number_integer is true for unsigned numbers
    // too. 18446744073709551615 would then be converted to -1 instead of giving 0.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(INT64_MAX) ? 0 : static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) return intValue(value->get<double>());
    if (value->is_string()) return intValue(std::string_view(value->get_ref<const std::string&>()));
    return 0;
}

// Base "b", user 7 and token "t" give "b|7:t". A renewed token alone therefore makes a new
// identity, which the coordinator treats as a change of account.
std::string Configuration::accountIdentityOf(std::string_view base, std::int64_t userId, std::string_view token) {
    if (token.empty()) return {};
    std::string identity(base);
    identity += '|';
    identity += std::to_string(userId);
    identity += ':';
    identity += token;
    return identity;
}

std::optional<QUrl> Configuration::parsedBaseUrl(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Strict mode refuses malformed text that Qt's default tolerant mode would try to repair. Only
    // the syntax is judged here; whether the origin may receive the token is asked before a
    // request is built.
    QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) return std::nullopt;
    return url;
}

std::string Configuration::deviceIdentifier(prefs::PreferenceStore& preferences) {
    // The order of the keys decides which identifier wins. A blank value counts as absent, so the
    // search goes on to the next key.
    for (const std::string_view key : {kAnonymousDeviceIdKey, kDeviceIdKey}) {
        const std::optional<std::string> stored = storedText(preferences, key);
        if (stored && !base::trimWhitespace(*stored).empty()) return base::trimmedCopy(*stored);
    }
    // Only the UUID part is put in upper case; the "macos-" prefix stays as written.
    std::string created = "macos-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    // A refused write costs only a fresh identifier on the next cycle.
    static_cast<void>(preferences.setValue(kPreferenceDomain, kDeviceIdKey, prefs::Value(created)));
    return created;
}

Configuration Configuration::fromArguments(const channels::ValueMap* arguments, prefs::PreferenceStore& preferences) {
    // Members that are missing or of another type read as the empty text.
    const channels::macos_clipboard::ConfigureArguments sent =
        channels::macos_clipboard::ConfigureArguments::decode(
            arguments != nullptr ? channels::Value(*arguments) : channels::Value(channels::ValueMap()))
            .value;
    const std::string base = base::trimmedCopy(sent.baseUrl);
    std::string token = base::trimmedCopy(sent.accessToken);
    // A missing user id becomes 0 and does not count as signed out; only the empty token does
    // that.
    const std::int64_t userId = sent.userId.isNull() ? 0 : intValue(&sent.userId);
    std::string deviceID = base::trimmedCopy(sent.deviceId);
    // The preferences are read, and perhaps written, only when the call brought no usable
    // identifier.
    if (deviceID.empty()) deviceID = deviceIdentifier(preferences);
    return assembled(sent.enabled.value_or(true), base, userId, std::move(token), std::move(deviceID));
}

Configuration Configuration::fromStoredTexts(const std::optional<std::string>& settingsText,
                                             const std::optional<std::string>& authText,
                                             std::string_view builtInBaseUrl, std::string deviceID) {
    const base::Json settings = storedObject(settingsText);
    const base::Json auth = storedObject(authText);
    const base::Json* sync = base::presentValue(settings, "cloud_clipboard_sync");
    // Only a boolean false switches the feature off. A missing member, or the text "false", leaves
    // it on.
    const bool enabled = sync == nullptr || !sync->is_boolean() || sync->get<bool>();
    std::string token = trimmedMember(auth, "access_token");
    std::string base = trimmedMember(settings, "api_base_url");
    if (base.empty()) base = std::string(builtInBaseUrl);
    const base::Json* user = base::presentValue(auth, "user");
    const std::int64_t userId =
        user != nullptr && user->is_object() ? intValue(base::presentValue(*user, "id")) : 0;
    return assembled(enabled, base, userId, std::move(token), std::move(deviceID));
}

MacosCloudClipboardConfigurationSource::MacosCloudClipboardConfigurationSource(prefs::PreferenceStore& preferences,
                                                                               std::string builtInBaseUrl)
    : preferences_(preferences), builtInBaseUrl_(std::move(builtInBaseUrl)) {}

// Even null arguments give a configuration, and nothing here clears it again, so after the first
// call current() no longer looks at the stored records.
void MacosCloudClipboardConfigurationSource::setRuntime(const channels::ValueMap* arguments) {
    runtime_ = Configuration::fromArguments(arguments, preferences_);
}

Configuration MacosCloudClipboardConfigurationSource::current() {
    if (runtime_) return *runtime_;
    std::optional<std::string> settings = storedText(preferences_, Configuration::kSettingsKey);
    std::optional<std::string> auth = storedText(preferences_, Configuration::kAuthSessionKey);
    // Looked up on each stored read, because the identifier can change in the preferences while
    // the two record texts stay the same.
    std::string deviceID = Configuration::deviceIdentifier(preferences_);
    // The test of lastStored_ is needed for the first call: with neither record stored, both texts
    // are absent and equal the remembered ones, yet nothing has been decoded.
    if (!lastStored_ || settings != lastSettingsText_ || auth != lastAuthText_) {
        // The identifier is passed as a copy because it is moved into the result below. The texts
        // may be moved into the cache only after this call has read them.
        lastStored_ = Configuration::fromStoredTexts(settings, auth, builtInBaseUrl_, deviceID);
        lastSettingsText_ = std::move(settings);
        lastAuthText_ = std::move(auth);
    }
    lastStored_->deviceID = std::move(deviceID);
    return *lastStored_;
}

}  // namespace orvane::host
