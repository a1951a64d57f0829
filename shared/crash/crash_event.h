// The crash event record both halves of crash reporting queue and upload.
//
// File format (one event per file, "<event id>.json" in a queue folder): one
// compact JSON object, UTF-8, with exactly these members in this order, every
// one a string except that a native report's "os_version" is stored as found:
//   "project_key"      "duvur-odozu-vidaru"
//   "event_id"         unique per event; the service's reply must echo it
//   "installation_id"  stable per installation and queue folder
//   "platform"         "macos"
//   "component"        "app" or "input_method"
//   "kind"             "native_crash" (native reporter) or "dart_error" (library)
//   "occurred_at"      ISO-8601 date-time in UTC ending in "Z"
//   "app_version"      short version "+" build
//   "os_version"       the system's version text
//   "exception_type"   at most 200 code points (native) / the error's type name
//   "diagnostic"       cleaned report or stack trace, at most 45000 code points
// The file's bytes are the upload body, unchanged.
#pragma once

#include "base/json_reader.h"

#include <string>
#include <string_view>

namespace orvane::crash {

inline constexpr std::string_view kCrashProjectKey = "duvur-odozu-vidaru";
inline constexpr std::size_t kDiagnosticLimit = 45000;  // code points

struct CrashEvent {
    std::string projectKey{kCrashProjectKey};
    std::string eventId;
    std::string installationId;
    std::string platform = "macos";
    std::string component;
    std::string kind;
    std::string occurredAt;
    std::string appVersion;
    base::Json osVersion;
    std::string exceptionType;
    std::string diagnostic;

    // The members in file order.
    base::Json toJson() const;
    // Compact JSON text; malformed UTF-8 in a member becomes U+FFFD.
    std::string toJsonText() const;
};

}  // namespace orvane::crash
