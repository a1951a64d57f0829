// Reading the version check's answer.
#include "app/version_check_result.h"

namespace orvane::app {

// Turns the answer into two strict flags and an optional version, and checks two text fields by
// type alone.
VersionCheckResult VersionCheckResult::fromJson(const base::Json& json) {
    VersionCheckResult result;
    result.updateAvailable = base::exactlyTrue(json, "update_available");
    result.forceUpdate = base::exactlyTrue(json, "force_update");
    const base::Json* version = base::presentValue(json, "version");
    // A version of another type, such as a string, leaves the optional empty and does not throw
    // here.
    if (version != nullptr && version->is_object()) result.version = AppVersionInfo::fromJson(*version);
    base::optionalText(json, "current_version");
    base::optionalText(json, "current_build_number");
    return result;
}

}  // namespace orvane::app
