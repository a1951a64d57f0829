// The release the reference service offers: the version-check answer and the
// appcast feed of the updater.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace orvane::tools {

using Json = nlohmann::ordered_json;

// A version the service offers: the version users see ("1.0.13") and the
// build the version check and the appcast compare ("44").
struct OfferedVersion {
    std::string version;
    std::string buildNumber;

    // The version and build the product is built as, the bundle's
    // CFBundleShortVersionString and CFBundleVersion: offering it answers
    // every check from the product with "no update".
    static OfferedVersion product();
    // "VERSION[+BUILD]", such as "1.0.13+44": dotted numbers and a number.
    // Without BUILD the build is the one after the product's, so the release
    // is newer than the product. None for anything else.
    static std::optional<OfferedVersion> parse(std::string_view text);

    bool operator==(const OfferedVersion&) const = default;
};

// The release of `offered`: its name, version and build over the rest of
// sampleRelease() (notes, download address, signature and size).
Json releaseOf(const OfferedVersion& offered);

// An `AppVersionInfo` object of 1.0.13 build 44: "name", "version", "build_number",
// "release_notes", "download_url", "macos_ed_signature", "macos_file_size",
// "updated_at", "force_update".
Json sampleRelease();

// The answer to a version check from a client at `currentBuild`: an update is
// available when the release's build number is larger (both read as integers).
Json versionCheckReply(const Json& release, const QString& currentVersion, const QString& currentBuild);

// An RSS 2.0 appcast with one item for the release.
QByteArray appcastXml(const Json& release);

}  // namespace orvane::tools
