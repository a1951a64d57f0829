// Reading a release record of the version check.
#include "app/app_version_info.h"

#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Fields the service sends for other platforms: their types are checked, their values dropped.
constexpr std::string_view kCheckedOtherTexts[] = {
    "updated_at",           "platform",          "android_apk_url",         "android_apk_sha256",
    "windows_download_mode", "windows_installer_url", "windows_installer_sha256",
};

// Turns a release record of the version check into a struct holding only the fields this platform
// uses. The file size goes through its text form, so a number and a text are judged by the same
// parser, and an unusable size becomes 0 without failing the read.
std::int64_t fileSizeFrom(const base::Json& json) {
    if (base::presentValue(json, "macos_file_size") == nullptr) return 0;
    return base::parseBase10Integer(base::textFormAt(json, "macos_file_size")).value_or(0);
}

}  // namespace

AppVersionInfo AppVersionInfo::fromJson(const base::Json& json) {
    AppVersionInfo info;
    info.name = base::optionalText(json, "name");
    info.version = base::optionalText(json, "version");
    info.buildNumber = base::optionalText(json, "build_number");
    info.releaseNotes = base::optionalText(json, "release_notes");
    info.downloadUrl = base::optionalText(json, "download_url");
    info.macosEdSignature = base::optionalText(json, "macos_ed_signature");
    info.macosFileSize = fileSizeFrom(json);
    // The results are dropped on purpose, since the calls run only for their type check. Without
    // the loop a record with a number under "platform" would be accepted.
    for (const std::string_view key : kCheckedOtherTexts) base::optionalText(json, key);
    return info;
}

// Trimming serves only the blank test: a name of " Beta " is returned with its spaces.
std::string AppVersionInfo::displayName() const {
    return base::trimWhitespace(name).empty() ? version : name;
}

}  // namespace orvane::app
