// The per-user folders the programs share, in the shape macOS gives them, kept
// under the user's home on every platform so both programs and the tools agree.
#pragma once

#include <filesystem>
#include <optional>

namespace orvane::base {

// $HOME/Library; empty when HOME is unset or empty.
std::optional<std::filesystem::path> userLibraryFolder();

// $HOME/Library/Application Support.
std::optional<std::filesystem::path> applicationSupportFolder();

}  // namespace orvane::base
