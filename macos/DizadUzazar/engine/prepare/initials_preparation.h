// Building or reopening the initials index of the current lexicon.
#pragma once

#include <filesystem>
#include <string>

#include "macos/DizadUzazar/engine/log/engine_log.h"
#include "macos/DizadUzazar/engine/algo/read_entry.h"
#include "macos/DizadUzazar/engine/store/initials_index.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"

namespace orvane::engine {

struct InitialsPreparation {
    std::filesystem::path cachesDirectory;  // the user's caches folder
    const LexiconDatabase& lexicon;
    std::string lexiconDigest;  // names the index file
    const VocabularyWeights& vocabularyWeights;
    EngineLog& log;
    // The index's keys as an earlier start read them (derived cache), if known.
    std::optional<ReadingSet> knownKeys = std::nullopt;

    // The folder that holds the index files of every lexicon version.
    static std::filesystem::path indexFolder(const std::filesystem::path& cachesDirectory);

    // Opens the index named by the digest, building it when it is missing. An
    // existing index that fails its checks is deleted and rebuilt once. When
    // another process moves its index into place first, that one is opened.
    // Throws DecodeError or FileError.
    InitialsIndex run() const;

private:
    InitialsIndex buildAndOpen(const std::filesystem::path& indexPath) const;
};

}  // namespace orvane::engine
