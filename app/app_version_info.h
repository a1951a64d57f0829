// One release of the application as the service describes it.
#pragma once

#include <cstdint>
#include <string>

#include "base/json_reader.h"

namespace orvane::app {

// JSON:
//   "name", "version", "build_number", "release_notes", "download_url",
//   "macos_ed_signature"   text or null, default empty
//   "macos_file_size"      the value's text form read as a base-10 integer;
//                          0 when absent or not one (1024 and "1024" give 1024,
//                          12.5 gives 0)
// Read and not kept: "updated_at", "platform", "android_apk_url",
// "android_apk_sha256", "windows_download_mode", "windows_installer_url",
// "windows_installer_sha256" (text or null; another type fails the parse as
// for the kept texts) and "force_update".
struct AppVersionInfo {
    std::string name;
    std::string version;
    std::string buildNumber;
    std::string releaseNotes;
    std::string downloadUrl;
    std::string macosEdSignature;
    std::int64_t macosFileSize = 0;

    // Throws base::JsonTypeError on a wrongly typed text field.
    static AppVersionInfo fromJson(const base::Json& json);

    // The name unless it is blank, else the version.
    std::string displayName() const;

    bool operator==(const AppVersionInfo&) const = default;
};

}  // namespace orvane::app
