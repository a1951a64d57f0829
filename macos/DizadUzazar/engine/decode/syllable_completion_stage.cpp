// One-syllable completions of a short input.
#include "macos/DizadUzazar/engine/decode/syllable_completion_stage.h"

#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"

namespace orvane::engine {
namespace {

// Walks the syllables that start with the typed letters and adds their one-syllable entries as
// candidates, so a short input already offers single words.
constexpr int kLongestCompletedInput = 6;

}  // namespace

StageOutcome SyllableCompletionStage::run(DecodeState& state) const {
    if (state.n() > kLongestCompletedInput) return StageOutcome::proceed;
    const SyllableWeights& syllables = resources_.syllableWeights;
    // The keys that begin with the letters are one ascending run of the map.
    for (auto it = syllables.lower_bound(state.letters); it != syllables.end() && it->first.starts_with(state.letters);
         ++it) {
        const std::string& syllable = it->first;
        // A single letter is a completion even when it is a syllable by itself.
        const bool whole = state.n() >= 2 && syllable == state.letters;
        const auto kind = whole ? MacOSPinyinCandidate::Kind::exact : MacOSPinyinCandidate::Kind::completion;
        const auto entries = resources_.exactEntries(syllable, state.cancelled);
        for (const Entry& entry : *entries) {
            if (entry.syllables.size() != 1 || !agreesWithBoundaries(entry.syllables, 0, state.boundaries)) continue;
            // The candidate consumes the typed letters, not the syllable's length: hao offered for
            // ha consumes 2.
            state.candidates.push_back(
                candidateFor(entry, kind, state.n(), resources_.directScore(state, entry.weight, entry.text)));
        }
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
