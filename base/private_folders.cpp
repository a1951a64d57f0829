// mkdir one component at a time, so that each created one is owner-only.
#include "base/private_folders.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace orvane::base {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

std::string describeError(std::string_view what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

std::optional<std::string> createPrivateFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        if (::mkdir(partial.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            return describeError("cannot create the folder", partial, errno);
        }
    }
    // EEXIST above also answers for a file of that name.
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return describeError("cannot reach the folder", folder, errno);
    if (!S_ISDIR(status.st_mode)) return folder.string() + " is not a folder";
    return std::nullopt;
}

}  // namespace orvane::base
