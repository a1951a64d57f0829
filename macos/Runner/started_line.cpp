// The start line from the bundle's versions.
#include "macos/Runner/started_line.h"

#include "app/app_build_info.h"
#include "app/app_runtime_version.h"

namespace orvane::host {

// The version comes from the bundle, else from the product's own version text, else from the
// fallback, so a line is produced in every case. An empty build number drops the parentheses:
// "Orvane 1.0.12 started".
std::string startedLine(const system_info::BundleIdentity& bundle) {
    std::optional<app::AppRuntimeVersion> found = app::AppRuntimeVersion::fromParts(bundle.shortVersion, bundle.buildVersion);
    if (!found) found = app::AppRuntimeVersion::fromVersionText(app::productVersionText());
    const app::AppRuntimeVersion version = found.value_or(app::AppRuntimeVersion::fallback());
    std::string line = "Orvane " + version.version;
    if (!version.buildNumber.empty()) line += " (" + version.buildNumber + ")";
    return line + " started";
}

}  // namespace orvane::host
