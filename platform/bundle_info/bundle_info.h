// A program bundle's Info.plist, read once: the one reader both programs use.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/prefs/value.h"

namespace orvane::bundle_info {

// The top-level dictionary of an XML property list (format in README.md).
// Values keep their plist type as prefs::Value: string → text, true/false →
// boolean, integer, real → double, array, dict → dictionary, data → data,
// date → text (ISO 8601 as written).
class BundleInfo {
public:
    BundleInfo() = default;
    explicit BundleInfo(prefs::Dictionary entries) : entries_(std::move(entries)) {}

    // The entry, whatever its type; null when missing.
    const prefs::Value* value(std::string_view key) const;
    // The entry when it is a string; nothing when missing or of another type.
    std::optional<std::string> text(std::string_view key) const;

    std::optional<std::string> bundleIdentifier() const { return text("CFBundleIdentifier"); }
    std::optional<std::string> shortVersion() const { return text("CFBundleShortVersionString"); }
    std::optional<std::string> buildVersion() const { return text("CFBundleVersion"); }

    const prefs::Dictionary& entries() const { return entries_; }

private:
    prefs::Dictionary entries_;
};

// Why a property list could not be read: a clear, one-line reason.
struct BundleInfoError {
    std::string reason;
};

using BundleInfoResult = std::variant<BundleInfo, BundleInfoError>;

// Parses an XML property list whose root is a dict. Anything else (binary
// plists, a root of another type, unknown elements, a key without value,
// malformed XML) is refused with its reason.
BundleInfoResult parseBundleInfo(std::string_view xml);
BundleInfoResult readBundleInfo(const std::filesystem::path& infoPlist);

}  // namespace orvane::bundle_info
