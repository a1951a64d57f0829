// The budgeted depth-first split search behind mixed matching.
#include "macos/DizadUzazar/engine/algo/mixed_split_search.h"

#include <algorithm>

namespace orvane::engine {
namespace {

constexpr int kLongestMixedPiece = 6;
constexpr std::size_t kMostParts = 8;
constexpr std::size_t kEditsTried = 3;
// Indexed by the number of edits of the split.
constexpr std::array<int, 2> kVisitBudget = {256, 128};
constexpr std::array<int, 2> kPatternBudget = {64, 32};

}  // namespace

struct MixedSplitSearch::Search {
    std::string_view input;
    const std::set<int>& boundaries;
    const CancellationProbe& cancelled;
    const PatternVisitor& found;
    bool stopped = false;  // `found` asked for no more
    Pattern pattern;       // refilled for each one found
    std::array<int, 2> visits{0, 0};
    std::array<int, 2> accepted{0, 0};
    // Parts of the current split that are not standard syllables.
    int abbreviatedParts = 0;
    // Per position and piece length (kLongestMixedPiece + 1 slots): 0 unknown,
    // then 1 + the piece's kind bits.
    std::vector<unsigned char> kinds;
};

MixedSplitSearch::PieceKind MixedSplitSearch::pieceKind(Search& search, int position, int length) const {
    unsigned char& known = search.kinds[static_cast<std::size_t>(position * (kLongestMixedPiece + 1) + length)];
    if (known == 0) {
        const std::string_view piece =
            search.input.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
        const bool prefix = syllables_.isPrefix(piece);
        const bool standard = syllables_.isStandard(piece);
        known = static_cast<unsigned char>(1 + (prefix ? 1 : 0) + (standard ? 2 : 0));
    }
    return {((known - 1) & 1) != 0, ((known - 1) & 2) != 0};
}

std::vector<Pattern> MixedSplitSearch::patterns(std::string_view input, const std::set<int>& boundaries,
                                                const CancellationProbe& cancelled) const {
    std::vector<Pattern> patterns;
    patterns.reserve(static_cast<std::size_t>(kPatternBudget[0] + kPatternBudget[1]));
    visitPatterns(input, boundaries, cancelled, [&](const Pattern& pattern) {
        patterns.push_back(pattern);
        return true;
    });
    return patterns;
}

void MixedSplitSearch::visitPatterns(std::string_view input, const std::set<int>& boundaries,
                                     const CancellationProbe& cancelled, const PatternVisitor& found) const {
    Search search{.input = input, .boundaries = boundaries, .cancelled = cancelled, .found = found};
    search.kinds.assign((input.size() + 1) * (kLongestMixedPiece + 1), 0);
    std::vector<std::string> parts;
    visit(search, 0, parts, 0, 0);
}

bool MixedSplitSearch::recordable(const Search& search, int position, const std::vector<std::string>& parts) const {
    if (parts.size() < 2) return false;
    if (options_.coverage != MixedCoverage::prefix && position != static_cast<int>(search.input.size())) return false;
    return search.abbreviatedParts > 0;
}

void MixedSplitSearch::visit(Search& search, int position, std::vector<std::string>& parts, int edits,
                             double penalty) const {
    if (search.stopped) return;
    search.visits[edits] += 1;
    if (search.cancelled()) return;
    if (search.visits[edits] > kVisitBudget[edits] || search.accepted[edits] > kPatternBudget[edits] - 1) return;
    if (parts.size() > kMostParts) return;

    if (recordable(search, position, parts)) {
        Pattern& pattern = search.pattern;
        pattern.parts.assign(parts.begin(), parts.end());  // reuses the last pattern's strings
        pattern.consumed = position;
        pattern.edits = edits;
        pattern.penalty = penalty;
        search.accepted[edits] += 1;
        if (!search.found(pattern)) {
            search.stopped = true;
            return;
        }
    }
    const int length = static_cast<int>(search.input.size());
    if (position == length) return;

    int end = std::min(length, position + kLongestMixedPiece);
    if (const auto next = search.boundaries.upper_bound(position); next != search.boundaries.end()) {
        end = std::min(end, *next);
    }
    // The pieces run from `position` for 1 to `longest` letters.
    const int longest = end - position;
    const auto pieceOf = [&](int letters) {
        return search.input.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(letters));
    };
    const auto step = [&](std::string_view part, bool standard, int consumedLetters, int nextEdits,
                          double nextPenalty) {
        parts.emplace_back(part);
        search.abbreviatedParts += standard ? 0 : 1;
        visit(search, position + consumedLetters, parts, nextEdits, nextPenalty);
        search.abbreviatedParts -= standard ? 0 : 1;
        parts.pop_back();
    };

    // A full syllable at this position shadows the shorter abbreviations of
    // it: at zhangs the search tries zhang, zhan and zha, never zh or z.
    bool anyFull = false;
    for (int letters = 1; letters <= longest && !anyFull; ++letters) {
        const PieceKind kind = pieceKind(search, position, letters);
        anyFull = kind.prefix && kind.standard;
    }
    for (int letters = longest; letters >= 1; --letters) {
        const PieceKind kind = pieceKind(search, position, letters);
        if (!kind.prefix) continue;
        if (anyFull && !kind.standard) continue;
        step(pieceOf(letters), kind.standard, letters, edits, penalty);
    }

    if (options_.correction != MixedCorrection::oneSyllable || edits != 0 || longest < 1) return;
    for (int letters = longest; letters >= 1; --letters) {
        if (letters == 1 || pieceKind(search, position, letters).prefix) continue;
        if (search.stopped || search.cancelled()) return;
        const SyllableEditCache::Edits corrected = edits_.sharedEdits(pieceOf(letters));
        const std::size_t tried = std::min(corrected->size(), kEditsTried);
        // The position moves by the typed piece, not by the syllable put in
        // its place, which is always a standard syllable.
        for (std::size_t i = 0; i < tried; ++i) step((*corrected)[i], true, letters, 1, kPieceCorrectionPenalty);
    }
}

}  // namespace orvane::engine
