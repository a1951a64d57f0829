// Resolving the shared lexicon folder.
#include "base/shared_lexicon_folder.h"

#include <cstdlib>

namespace orvane::base {
namespace {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

std::string lexiconOutboxFileName(std::int64_t contributorId) {
    return "lexicon.outbox." + std::to_string(contributorId) + ".json";
}

std::optional<std::filesystem::path> sharedLexiconFolder(const std::optional<std::string>& folderOverride,
                                                         const std::optional<std::string>& home) {
    if (folderOverride) return std::filesystem::path(*folderOverride);
    if (!home || home->empty()) return std::nullopt;
    return std::filesystem::path(*home) / "Library" / "Application Support" / "VernioREVazodOzidir";
}

std::optional<std::filesystem::path> sharedLexiconFolderOfProcess() {
    return sharedLexiconFolder(environmentValue(kSharedLexiconFolderVariable), environmentValue("HOME"));
}

}  // namespace orvane::base
