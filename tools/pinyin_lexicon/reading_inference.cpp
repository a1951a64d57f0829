// Dynamic programme over a word's characters that finds its one clear reading.
#include "tools/pinyin_lexicon/reading_inference.h"

#include <algorithm>

#include "tools/pinyin_lexicon/han_text.h"

namespace orvane::tools {
namespace {

// Finds a word's reading by working through its prefixes: best[end] holds the best covering of the
// first `end` characters, made from a shorter prefix plus one piece that clearReading accepts.
// Ties that spell differently mark a covering ambiguous, and the mark travels on to the longer
// coverings built from it. Only the covering of the whole word decides the answer.
constexpr double kClearShare = 0.9;
constexpr double kNegligibleShare = 0.1;

// Best covering of a prefix of the word: fewest pieces, and whether coverings with that
// many pieces disagree on the spelling.
struct Covering {
    std::size_t pieces = 0;
    std::vector<std::string> syllables;
    bool ambiguous = false;
    bool reachable = false;
};

}  // namespace

// Keeps a reference, not a copy, so the caller's map must outlive this object.
ReadingInference::ReadingInference(const KnownReadings& known) : known_(known) {}

std::optional<std::vector<std::string>> ReadingInference::clearReading(const std::string& piece,
                                                                       std::size_t characters) const {
    const auto found = known_.find(piece);
    if (found == known_.end() || found->second.empty()) return std::nullopt;
    const auto& readings = found->second;
    if (readings.size() == 1) return readings.front().syllables;
    // Shares settle a reading only for single characters; a longer word with several readings is
    // refused even if one dominates.
    if (characters > 1) return std::nullopt;
    const auto best = std::max_element(readings.begin(), readings.end(),
                                       [](const auto& a, const auto& b) { return a.share < b.share; });
    if (best->share < kClearShare) return std::nullopt;
    // Shares are taken as given and need not add up to 1, so 0.95 beside 0.12 passes the first
    // test and fails here.
    for (auto it = readings.begin(); it != readings.end(); ++it) {
        if (it != best && it->share > kNegligibleShare) return std::nullopt;
    }
    return best->syllables;
}

std::optional<std::vector<std::string>> ReadingInference::infer(const std::string& word) const {
    const auto chars = characters(word);
    if (!chars || chars->empty()) return std::nullopt;
    const std::size_t n = chars->size();
    std::vector<Covering> best(n + 1);
    best[0].reachable = true;
    for (std::size_t end = 1; end <= n; ++end) {
        std::string piece;
        for (std::size_t length = 1; length <= std::min(end, kLongestPiece); ++length) {
            const std::size_t start = end - length;
            // Must run before the reachability test: the piece grows leftwards, and skipping a
            // character would misspell every longer piece.
            piece.insert(0, (*chars)[start]);
            if (!best[start].reachable) continue;
            const auto reading = clearReading(piece, length);
            if (!reading) continue;
            auto syllables = best[start].syllables;
            syllables.insert(syllables.end(), reading->begin(), reading->end());
            const std::size_t pieces = best[start].pieces + 1;
            Covering& target = best[end];
            if (!target.reachable || pieces < target.pieces) {
                // Fewer pieces replace the old covering whole, including its ambiguity mark.
                target = {pieces, std::move(syllables), best[start].ambiguous, true};
            } else if (pieces == target.pieces && (syllables != target.syllables || best[start].ambiguous)) {
                target.ambiguous = true;
            }
        }
    }
    // A reading must also have exactly one syllable per character.
    if (!best[n].reachable || best[n].ambiguous || best[n].syllables.size() != n) return std::nullopt;
    return best[n].syllables;
}

}  // namespace orvane::tools
