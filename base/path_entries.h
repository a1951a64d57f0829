// Listing a folder's entries and asking whether a name is taken, without throwing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::base {

// Names in the folder, in listing order; an unlistable folder gives none.
std::vector<std::string> folderEntryNames(const std::filesystem::path& folder);

// True when something, even a dangling symbolic link, has this name.
bool pathExists(const std::filesystem::path& path);

}  // namespace orvane::base
