// Where and as whom the cloud clipboard synchronises, worked out afresh for
// every cycle from the stored preferences, or sent by the application library.
#pragma once

#include "base/json_reader.h"
#include "platform/channels/value.h"
#include "platform/prefs/preference_store.h"

#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::host {

// The identity and the token are secrets: neither this value nor any of its
// texts may reach a log line or a diagnostic.
struct MacosCloudClipboardConfiguration {
    // The application's preference domain, which the application library writes too.
    static constexpr std::string_view kPreferenceDomain = "com.plaxon.revazodozidir";
    static constexpr std::string_view kDeviceIdKey = "macos.cloud_clipboard_device_id";
    static constexpr std::string_view kAnonymousDeviceIdKey = "flutter.anonymous_device_id";
    static constexpr std::string_view kSettingsKey = "flutter.settings";
    static constexpr std::string_view kAuthSessionKey = "flutter.auth_session";

    bool enabled = true;
    std::string token;             // trimmed; empty when nobody is signed in
    std::optional<QUrl> baseURL;   // absent when the text does not parse as a URL
    std::string accountIdentity;   // base URL text "|" user id ":" token; empty without a token
    std::string deviceID;

    // From the "configure" call's map (null: none). This path has no default
    // base URL; a blank "deviceId" falls back to the stored identifier.
    static MacosCloudClipboardConfiguration fromArguments(const channels::ValueMap* arguments,
                                                          prefs::PreferenceStore& preferences);
    // From the texts the application library stores; `builtInBaseUrl` stands
    // in for a blank or missing "api_base_url". Unreadable records count as absent.
    static MacosCloudClipboardConfiguration fromStoredTexts(const std::optional<std::string>& settingsText,
                                                            const std::optional<std::string>& authText,
                                                            std::string_view builtInBaseUrl,
                                                            std::string deviceID);

    // The anonymous device id, else the stored one, else a new
    // "macos-<UUID>" that is stored for the next time.
    static std::string deviceIdentifier(prefs::PreferenceStore& preferences);

    // Lenient integers: a boolean 0 or 1, a number cut toward zero, a text
    // that is wholly an optional sign and decimal digits within 64 bits;
    // everything else (white space, NaN, out of range, other types) is 0.
    static std::int64_t intValue(const channels::Value* value);
    static std::int64_t intValue(const base::Json* value);
    static std::int64_t intValue(std::string_view text);
    static std::int64_t intValue(double value);

    static std::string accountIdentityOf(std::string_view base, std::int64_t userId, std::string_view token);
    static std::optional<QUrl> parsedBaseUrl(std::string_view text);
};

// The stored path's reader: decodes the two stored records only when their
// texts changed since the last cycle, since the cycle runs every second.
//
// Thread use: the main thread.
class MacosCloudClipboardConfigurationSource {
public:
    MacosCloudClipboardConfigurationSource(prefs::PreferenceStore& preferences, std::string builtInBaseUrl);

    // The runtime configuration once one was set; else the stored one.
    MacosCloudClipboardConfiguration current();
    void setRuntime(const channels::ValueMap* arguments);

private:
    prefs::PreferenceStore& preferences_;
    std::string builtInBaseUrl_;
    std::optional<MacosCloudClipboardConfiguration> runtime_;
    std::optional<std::string> lastSettingsText_;
    std::optional<std::string> lastAuthText_;
    std::optional<MacosCloudClipboardConfiguration> lastStored_;
};

}  // namespace orvane::host
