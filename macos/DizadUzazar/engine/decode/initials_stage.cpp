// Initials candidates.
#include "macos/DizadUzazar/engine/decode/initials_stage.h"

#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "macos/DizadUzazar/engine/text/prime_mark.h"

namespace orvane::engine {
namespace {

// Offers initials candidates for an input of two letters or more that has no exact word. Before
// the lookup, two checks look for signs that syllables are being spelled out, one in the displayed
// spelling and one in the user's own separators. Both split the text into non-empty parts and
// count characters rather than bytes. The entries found cover the whole input and are scored with
// a context weight of their own.
std::vector<std::string> splitNonEmpty(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        const std::string_view part = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!part.empty()) parts.emplace_back(part);
        if (at == std::string_view::npos) return parts;
        // Steps past the separator, which must not be empty: the position would then stand still
        // and the loop never end.
        from = at + separator.size();
    }
}

std::size_t characterCount(std::string_view text) { return decodeScalars(text).size(); }

// A full syllable of two letters or more before the last spelled part means
// the user is spelling words out, not typing initials.
bool spellsFullSyllables(const DecodeResources& resources, const DecodeState& state) {
    const std::string spelling = resources.spelling().displaySpelling(state.rawInput, UnmatchedLetters::keepAsTyped);
    const std::vector<std::string> parts = splitNonEmpty(spelling, kPrime);
    // The last part is left out because it may still be unfinished. Writing i + 1 < size also
    // keeps an empty list from wrapping round, as size - 1 would.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (characterCount(parts[i]) >= 2 && resources.syllableWeights.contains(parts[i])) return true;
    }
    return false;
}

// With separators, initials are typed one letter per piece.
bool hasLongSeparatedPiece(const DecodeState& state) {
    if (state.boundaries.empty()) return false;
    std::string raw(state.rawInput);
    // Turns prime marks into apostrophes so that one split handles both separators. The search
    // resumes at the replaced position, so adjacent marks are found too.
    for (std::size_t at = raw.find(kPrime); at != std::string::npos; at = raw.find(kPrime, at)) {
        raw.replace(at, kPrime.size(), "'");
    }
    for (const std::string& piece : splitNonEmpty(raw, "'")) {
        // n'h has only single letters and passes, while ni'h has a piece of two and rules initials
        // out.
        if (characterCount(piece) >= 2) return true;
    }
    return false;
}

}  // namespace

StageOutcome InitialsStage::run(DecodeState& state) const {
    // Relies on the exact word stage having run, since an unfilled list would look like an input
    // without exact words.
    if (!state.exactList.empty() || state.n() < 2) return StageOutcome::proceed;
    if (spellsFullSyllables(resources_, state) || hasLongSeparatedPiece(state)) return StageOutcome::proceed;
    for (const Entry& entry : resources_.entries(state.letters, LookupMode::initials, state.limit, state.cancelled)) {
        const double score =
            resources_.weightedScore(state, entry.weight, entry.text, resources_.settings.initialsContextWeight);
        state.candidates.push_back(candidateFor(entry, MacOSPinyinCandidate::Kind::initials, state.n(), score));
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
