// The payload fingerprint: what decides whether the bundled input method is reinstalled.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane::runner {

// The archive's attributes the fingerprint uses; each may be missing.
struct ArchiveAttributes {
    std::optional<std::int64_t> size;
    std::optional<double> modificationSeconds;  // since 1970
};

// The attributes of the file at `archive`; none when they cannot be read.
std::optional<ArchiveAttributes> readArchiveAttributes(const std::filesystem::path& archive);

// The shortest decimal that reads back to the same double, always with a
// fraction: 12 → "12.0", 12.25 → "12.25".
std::string shortestSecondsText(double seconds);

// "version:build:size:time" ("1.4:7:512:12.0"); a missing size is "0", a
// missing time "0.0"; the empty text when the attributes could not be read.
// The archive's content is never read: start-up costs one attribute read.
std::string payloadFingerprint(const std::string& version, const std::string& build,
                               const std::optional<ArchiveAttributes>& attributes);

}  // namespace orvane::runner
