// Display spelling of raw input, piece by piece.
#include "macos/DizadUzazar/engine/spelling/pinyin_lexicon.h"

#include "macos/DizadUzazar/engine/spelling/syllable_table_view.h"
#include "macos/DizadUzazar/engine/text/grapheme_split.h"
#include "macos/DizadUzazar/engine/text/prime_mark.h"

namespace orvane::engine {
namespace {

// Splits at "'" and "′", keeping empty pieces: xi''an gives xi, "", an.
std::vector<std::string> splitAtSeparators(const std::vector<std::string>& characters) {
    // Starting with one piece makes n separators give n + 1 pieces, and empty input give one empty
    // piece.
    std::vector<std::string> pieces(1);
    for (const std::string& character : characters) {
        if (character == "'" || character == kPrime) {
            pieces.emplace_back();
        } else {
            pieces.back() += character;
        }
    }
    return pieces;
}

}  // namespace

std::vector<std::vector<std::string>> PinyinLexicon::spellingPaths(std::string_view letters, int limit) const {
    std::vector<std::vector<std::string>> paths;
    // The result is a temporary that lives as long as the loop, so its syllable lists can be moved
    // out instead of copied.
    for (auto& segmentation : model_.segmentations(letters, limit)) paths.push_back(std::move(segmentation.syllables));
    return paths;
}

std::string PinyinLexicon::displaySpelling(std::string_view input, UnmatchedLetters unmatched) const {
    const std::vector<std::string> characters = splitGraphemes(input);
    if (characters.size() > PinyinSpellingModel::kMaxDisplayLength) return std::string(input);
    std::vector<std::string> shown;
    for (const std::string& piece : splitAtSeparators(characters)) {
        shown.push_back(displayPiece(splitGraphemes(piece), piece, unmatched));
    }
    // Empty pieces take part in the join, so xi''an comes back with two marks in a row.
    return joinWith(shown, kPrime);
}

// Tries three forms in turn: the best full segmentation, a segmented head with an unfinished tail,
// then the fallback that `unmatched` selects. `characters` must be the graphemes of `piece`,
// because head and tail are cut from them.
std::string PinyinLexicon::displayPiece(const std::vector<std::string>& characters, std::string_view piece,
                                        UnmatchedLetters unmatched) const {
    if (const auto paths = spellingPaths(piece, 1); !paths.empty()) return joinWith(paths.front(), kPrime);
    // The head and the tail need one character each; with an empty piece, size() - 1 below would
    // also wrap around.
    if (characters.size() < 2) return std::string(piece);
    // The longest head that segments, followed by a tail that is still the
    // beginning of a syllable: zhongguor shows as zhong′guo′r.
    for (std::size_t headLength = characters.size() - 1; headLength >= 1; --headLength) {
        const auto head = model_.segmentations(joinRange(characters, 0, headLength), 1);
        if (head.empty()) continue;
        const std::string tail = joinRange(characters, headLength, characters.size());
        // A shorter head may still leave a tail that begins a syllable, so the search goes on.
        if (!model_.isSyllablePrefix(tail)) continue;
        std::vector<std::string> parts = head.front().syllables;
        parts.push_back(tail);
        return joinWith(parts, kPrime);
    }
    if (unmatched == UnmatchedLetters::recover) return model_.partialDisplaySpelling(piece);
    return std::string(piece);
}

}  // namespace orvane::engine
