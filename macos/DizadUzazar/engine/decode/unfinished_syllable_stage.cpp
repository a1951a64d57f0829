// Completion of an unfinished last syllable.
#include "macos/DizadUzazar/engine/decode/unfinished_syllable_stage.h"

#include <numeric>

#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"

namespace orvane::engine {
namespace {

// Offers longer words when the end of the input looks like the start of a syllable. The lattice
// shows where a finished part may stop, the syllable table whether the rest can grow, and a prefix
// lookup then supplies the words.
constexpr int kShortestUnfinishedInput = 3;

// True when some syllable starts with `fragment` and is longer.
bool beginsLongerSyllable(const SyllableWeights& syllables, const std::string& fragment) {
    // The fragment itself sorts before its extensions, so the second matching key at the latest
    // decides.
    for (auto it = syllables.lower_bound(fragment); it != syllables.end() && it->first.starts_with(fragment); ++it) {
        if (it->first.size() > fragment.size()) return true;
    }
    return false;
}

bool hasUnfinishedTail(const DecodeResources& resources, const DecodeState& state) {
    for (int j = 1; j < state.n(); ++j) {
        // For wozho, a path reaching position 2 leaves zho, which begins zhong, and that is
        // enough.
        if (state.lattice.hasPathsAt(j) && beginsLongerSyllable(resources.syllableWeights, state.letters.substr(j))) {
            return true;
        }
    }
    return false;
}

std::size_t lettersBeforeLastSyllable(const Entry& entry) {
    // Guards the end() - 1 below, which is invalid on an empty list.
    if (entry.syllables.empty()) return 0;
    return std::accumulate(entry.syllables.begin(), entry.syllables.end() - 1, std::size_t{0},
                           [](std::size_t sum, const std::string& syllable) { return sum + syllable.size(); });
}

}  // namespace

StageOutcome UnfinishedSyllableStage::run(DecodeState& state) const {
    if (state.n() < kShortestUnfinishedInput || !hasUnfinishedTail(resources_, state)) return StageOutcome::proceed;
    for (const Entry& entry : resources_.entries(state.letters, LookupMode::prefix, state.limit, state.cancelled)) {
        // An entry spelled exactly like the input has nothing left to complete.
        if (entry.pinyin == state.letters || !agreesWithBoundaries(entry.syllables, 0, state.boundaries)) continue;
        // The typed letters must reach into the last syllable: for zhonggu, zhong guo has 5
        // letters before it and stays, while zhong guo ren has 8 and is dropped.
        if (lettersBeforeLastSyllable(entry) >= state.letters.size()) continue;
        state.candidates.push_back(candidateFor(entry, MacOSPinyinCandidate::Kind::completion, state.n(),
                                                resources_.directScore(state, entry.weight, entry.text)));
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
