/*
 * Both paths start from HOME, read afresh at each call; the second extends the first, so a missing
 * home empties both and no relative path results.
 */
#include "base/user_folders.h"

#include <cstdlib>

namespace orvane::base {

std::optional<std::filesystem::path> userLibraryFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return std::filesystem::path(home) / "Library";
}

std::optional<std::filesystem::path> applicationSupportFolder() {
    auto library = userLibraryFolder();
    if (!library) return std::nullopt;
    return *library / "Application Support";
}

}  // namespace orvane::base
