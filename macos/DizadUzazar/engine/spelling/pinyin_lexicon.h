// The spelling operations the rest of the engine and the input controller call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"

namespace orvane::engine {

enum class UnmatchedLetters {
    keepAsTyped,  // a piece no syllable explains is shown as typed
    recover,      // stray letters are grouped around the syllables found
};

// Thread rules: as the model it reads.
class PinyinLexicon {
public:
    explicit PinyinLexicon(const PinyinSpellingModel& model) : model_(model) {}

    // The syllables of the model's segmentations, in the same order.
    std::vector<std::vector<std::string>> spellingPaths(std::string_view letters, int limit) const;

    // The display form of raw input with "′" (U+2032) between syllables. The
    // user's own "'" or "′" separate pieces (empty pieces kept) and come back
    // as "′"; the output never holds "'". Inputs of more than 80 characters are
    // returned unchanged.
    std::string displaySpelling(std::string_view input, UnmatchedLetters unmatched) const;

private:
    std::string displayPiece(const std::vector<std::string>& characters, std::string_view piece,
                             UnmatchedLetters unmatched) const;

    const PinyinSpellingModel& model_;
};

}  // namespace orvane::engine
