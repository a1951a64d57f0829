// Resource and cache folder resolution.
#include "macos/DizadUzazar/engine/prepare/resource_locator.h"

#include <system_error>

namespace orvane::engine {
namespace {

// Works out folder paths from the environment and the running program's location. Nothing here
// checks that a returned folder exists or creates it.
std::filesystem::path executableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without a readable link the current folder stands in for the executable's, so the resources
    // are then sought beside the current folder.
    if (error) return std::filesystem::current_path(error);
    return executable.parent_path();
}

}  // namespace

std::filesystem::path resourceDirectory(const Environment& environment) {
    if (const auto configured = environment.value("ORVANE_PINYIN_RESOURCE_DIR")) {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(*configured, error);
        // If the path cannot be made absolute, the configured text is used as given.
        return error ? std::filesystem::path(*configured) : absolute;
    }
    // <Name>.app/Contents/MacOS/<program> → <Name>.app/Contents/Resources.
    return executableFolder().parent_path() / "Resources";
}

std::optional<std::filesystem::path> userCachesDirectory(const Environment& environment) {
    const auto home = environment.value("HOME");
    // An empty HOME would otherwise yield the relative path "Library/Caches".
    if (!home || home->empty()) return std::nullopt;
    return std::filesystem::path(*home) / "Library" / "Caches";
}

}  // namespace orvane::engine
