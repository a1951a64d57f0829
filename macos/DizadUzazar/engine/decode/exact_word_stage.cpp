// Exact words.
#include "macos/DizadUzazar/engine/decode/exact_word_stage.h"

#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"

namespace orvane::engine {

StageOutcome ExactWordStage::run(DecodeState& state) const {
    for (Entry& entry : resources_.entries(state.letters, LookupMode::exact, 0, state.cancelled)) {
        if (agreesWithBoundaries(entry.syllables, 0, state.boundaries)) state.exactList.push_back(std::move(entry));
    }
    // A single letter is an initial, not a word: its words come as completions.
    if (state.n() < 2) return StageOutcome::proceed;
    for (const Entry& entry : state.exactList) {
        state.candidates.push_back(candidateFor(entry, MacOSPinyinCandidate::Kind::exact, state.n(),
                                                resources_.directScore(state, entry.weight, entry.text)));
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
