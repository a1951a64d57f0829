// The service's answer to the version check.
#pragma once

#include <optional>

#include "app/app_version_info.h"
#include "base/json_reader.h"

namespace orvane::app {

// JSON:
//   "update_available", "force_update"   true only for the JSON boolean true
//   "version"                            an AppVersionInfo when it is an
//                                        object, else none
// "current_version" and "current_build_number" are read as text or null and
// not kept.
struct VersionCheckResult {
    bool updateAvailable = false;
    bool forceUpdate = false;
    std::optional<AppVersionInfo> version;

    // Throws base::JsonTypeError on a wrongly typed text field.
    static VersionCheckResult fromJson(const base::Json& json);

    bool operator==(const VersionCheckResult&) const = default;
};

}  // namespace orvane::app
