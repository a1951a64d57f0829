// Folder listing and existence checks that report problems as "nothing there".
#include "base/path_entries.h"

#include <system_error>

#include <sys/stat.h>

namespace orvane::base {

std::vector<std::string> folderEntryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A listing that fails midway sets `error` and ends the loop, so the names gathered up to then
    // are still returned.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    return names;
}

bool pathExists(const std::filesystem::path& path) {
    struct stat status {};
    // lstat examines a link itself instead of following it; any failure, such as a parent folder
    // that may not be searched, also gives false.
    return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace orvane::base
