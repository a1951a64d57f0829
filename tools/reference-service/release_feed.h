// The release the reference service offers: the version-check answer and the
// appcast feed of the updater.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace orvane::tools {

using Json = nlohmann::ordered_json;

// An `AppVersionInfo` object: "name", "version", "build_number",
// "release_notes", "download_url", "macos_ed_signature", "macos_file_size",
// "updated_at", "force_update".
Json sampleRelease();

// The answer to a version check from a client at `currentBuild`: an update is
// available when the release's build number is larger (both read as integers).
Json versionCheckReply(const Json& release, const QString& currentVersion, const QString& currentBuild);

// An RSS 2.0 appcast with one item for the release.
QByteArray appcastXml(const Json& release);

}  // namespace orvane::tools
