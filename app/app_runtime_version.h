// The version of the application the library runs in, and the readings of
// the places it is found in: build-time values, the bundle's property list
// and the version manifest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::app {

struct AppRuntimeVersion {
    std::string version;      // for example 1.0.12
    std::string buildNumber;  // for example 43; may be empty

    // The version, "+" and the build number when there is one.
    std::string display() const;

    // The product's own version, given when nothing else yields one.
    static AppRuntimeVersion fallback();

    // Both trimmed. Nothing when both are empty; otherwise the version (1.0.12
    // when only the build number is given) with the build number unchanged.
    static std::optional<AppRuntimeVersion> fromParts(std::string_view version, std::string_view buildNumber);

    // "1.0.12+43" gives 1.0.12 and 43, "2.0" gives 2.0 with no build number:
    // the first part at "+" is the version, the last (with two or more parts)
    // the build number, both trimmed; blank text gives nothing.
    static std::optional<AppRuntimeVersion> fromVersionText(std::string_view text);

    // The first line of a manifest of the form "version: 1.0.12+43" (blanks
    // allowed around the colon, nothing after the value but blanks), read
    // with fromVersionText; nothing when no line has that form.
    static std::optional<AppRuntimeVersion> fromManifest(std::string_view manifest);

    bool operator==(const AppRuntimeVersion&) const = default;
};

// The text of the first <string> right after <key>`key`</key> in an XML
// property list (white space allowed between the tags), trimmed, with the five
// predefined entities decoded once in one left-to-right pass ("&amp;lt;"
// gives "&lt;"). Empty when the key has no such string. `key` is matched as
// literal text.
std::string xmlPlistStringValue(std::string_view xml, std::string_view key);

}  // namespace orvane::app
