// Creating a folder path that only its owner may enter.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::base {

// mkdir -p: creates `folder` and each missing parent with mode 0700; folders
// that exist keep their mode. Why not, naming the path, when a component
// cannot be created or `folder` turns out to be no folder.
[[nodiscard]] std::optional<std::string> createPrivateFolders(const std::filesystem::path& folder);

}  // namespace orvane::base
