// Resolving the shared lexicon folder.
#include "macos/DizadUzazar/engine/exchange/contribution_directory.h"

#include "base/shared_lexicon_folder.h"

namespace orvane::engine {

// Reads the environment to settle which folder contributions go to and whether they are recorded.
std::optional<std::filesystem::path> contributionDirectory(const Environment& environment) {
    return base::sharedLexiconFolder(environment.value(base::kSharedLexiconFolderVariable), environment.value("HOME"));
}

// Setting the folder variable as well turns recording back on, since the phrases then go to that
// folder.
ContributionPolicy contributionPolicy(const Environment& environment) {
    const bool suiteOverridden = environment.value("ORVANE_PINYIN_LEARNING_SUITE").has_value();
    const bool folderOverridden = environment.value(base::kSharedLexiconFolderVariable).has_value();
    return suiteOverridden && !folderOverridden ? ContributionPolicy::suppressed : ContributionPolicy::record;
}

}  // namespace orvane::engine
