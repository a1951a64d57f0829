// The sentence lattice: span words, front-of-input words, last-span completion.
#include "macos/DizadUzazar/engine/decode/lattice_stage.h"

#include <algorithm>

#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"

namespace orvane::engine {
namespace {

constexpr int kLongestSpan = 32;
constexpr int kLongestCompletedSpan = 6;
constexpr double kLatticeContextWeight = 0.55;

bool isNasal(std::string_view reading) { return reading == "m" || reading == "n" || reading == "ng"; }

// The words a span contributes, in lookup order.
std::vector<Entry> spanWords(const DecodeResources& resources, const DecodeState& state, int start,
                                    std::string_view span) {
    std::vector<Entry> words;
    for (Entry& entry : resources.entries(span, LookupMode::exact, 0, state.cancelled)) {
        if (!agreesWithBoundaries(entry.syllables, start, state.boundaries)) continue;
        // The bare nasals stand for words only when they are all the user typed.
        if (state.n() != 1 && isNasal(entry.pinyin)) continue;
        words.push_back(std::move(entry));
    }
    return words;
}

// A last span that only begins a syllable (or is a bare nasal) is read as
// every syllable it begins, so "zhongg" can end in 国 or 个.
void completeLastSpan(const DecodeResources& resources, const DecodeState& state, int start,
                             const std::string& span, std::vector<Entry>& words) {
    const SyllableWeights& syllables = resources.syllableWeights;
    if (syllables.contains(span) && !isNasal(span)) return;
    if (static_cast<int>(span.size()) > kLongestCompletedSpan) return;
    for (auto it = syllables.lower_bound(span); it != syllables.end() && it->first.starts_with(span); ++it) {
        for (Entry& entry : resources.entries(it->first, LookupMode::exact, 0, state.cancelled)) {
            if (entry.syllables.size() == 1 && agreesWithBoundaries(entry.syllables, start, state.boundaries)) {
                words.push_back(std::move(entry));
            }
        }
    }
    std::stable_sort(words.begin(), words.end(), [](const Entry& a, const Entry& b) {
        if (a.weight != b.weight) return a.weight > b.weight;
        return a.text < b.text;
    });
}

}  // namespace

StageOutcome LatticeStage::run(DecodeState& state) const {
    const int n = state.n();
    const double penalty = resources_.settings.wordPenalty;
    const std::string context(state.context);
    const auto scoreWord = [&](const Entry& word, const LatticePath& path) {
        const std::string previous = context + path.text;
        if (state.usesProbabilityModel()) return resources_.modelWordScore(word, previous);
        return logWeight(word.weight) - penalty + kLatticeContextWeight * resources_.contextScore(previous, word.text);
    };

    for (int start = 0; start < n; ++start) {
        if (state.cancelled()) return StageOutcome::cancelled;
        if (!state.lattice.hasPathsAt(start)) continue;
        for (int end = start + 1; end <= std::min(start + kLongestSpan, n); ++end) {
            const std::string span = state.letters.substr(start, end - start);
            std::vector<Entry> words = spanWords(resources_, state, start, span);
            if (start == 0 && end < n) {
                for (const Entry& word : words) {
                    state.candidates.push_back(candidateFor(word, MacOSPinyinCandidate::Kind::partial, end,
                                                            resources_.directScore(state, word.weight, word.text)));
                }
            }
            if (start >= 1 && end == n && state.exactList.empty()) completeLastSpan(resources_, state, start, span, words);
            if (end == n && !state.exactList.empty()) continue;
            state.lattice.extend(start, end, words, scoreWord);
        }
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
