// Writing a new initials index from the lexicon (format in initials_index.h).
#pragma once

#include <filesystem>
#include <string_view>

#include "macos/DizadUzazar/engine/algo/read_entry.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"

namespace orvane::engine {

enum class IndexMoveResult {
    moved,
    destinationExists,  // another process put its index there first
};

class InitialsIndexBuilder {
public:
    // Writes the whole index into `temporaryPath` (created), in one transaction
    // without journal or disk syncs. Throws DecodeError with the fixed build
    // messages; the caller removes the temporary file whatever happens.
    static void build(const std::filesystem::path& temporaryPath, const LexiconDatabase& lexicon,
                      std::string_view lexiconDigest, const VocabularyWeights& vocabularyWeights);

    // Moves the finished file into place without replacing an existing one.
    // Throws FileError for any other failure.
    static IndexMoveResult moveIntoPlace(const std::filesystem::path& temporaryPath,
                                         const std::filesystem::path& indexPath);
};

}  // namespace orvane::engine
