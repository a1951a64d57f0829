// Where the engine and the main application exchange words.
#pragma once

#include <filesystem>
#include <optional>

#include "macos/DizadUzazar/engine/prepare/environment.h"

namespace orvane::engine {

// "ORVANE_PUBLIC_LEXICON_DIR" when set (taken as a path as it is, even
// empty), otherwise "$HOME/Library/Application Support/VernioREVazodOzidir";
// none when HOME is unset or empty. The engine never creates the folder.
std::optional<std::filesystem::path> contributionDirectory(const Environment& environment);

enum class ContributionPolicy {
    record,
    // A learning suite override without a folder override: a test or tool run
    // that must not write its phrases into the user's real outbox.
    suppressed,
};

ContributionPolicy contributionPolicy(const Environment& environment);

}  // namespace orvane::engine
