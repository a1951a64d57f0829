// Resolving the shared lexicon folder.
#include "macos/DizadUzazar/engine/exchange/contribution_directory.h"

namespace orvane::engine {

std::optional<std::filesystem::path> contributionDirectory(const Environment& environment) {
    if (const auto configured = environment.value("ORVANE_PUBLIC_LEXICON_DIR")) return std::filesystem::path(*configured);
    const auto home = environment.value("HOME");
    if (!home || home->empty()) return std::nullopt;
    return std::filesystem::path(*home) / "Library" / "Application Support" / "VernioREVazodOzidir";
}

ContributionPolicy contributionPolicy(const Environment& environment) {
    const bool suiteOverridden = environment.value("ORVANE_PINYIN_LEARNING_SUITE").has_value();
    const bool folderOverridden = environment.value("ORVANE_PUBLIC_LEXICON_DIR").has_value();
    return suiteOverridden && !folderOverridden ? ContributionPolicy::suppressed : ContributionPolicy::record;
}

}  // namespace orvane::engine
