// Alternate pronunciations.
#include "macos/DizadUzazar/engine/decode/pronunciation_stage.h"

namespace orvane::engine {

// Appends the words the matcher finds under alternate pronunciations as candidates that consume
// all the letters. The matcher receives the cancellation probe; the stage itself does not ask it
// and reports proceed.
StageOutcome PronunciationStage::run(DecodeState& state) const {
    const auto& matcher = *resources_.extensions.mixedMatcher;
    for (const Entry& entry : matcher.alternatePronunciations(state.letters, state.boundaries, state.cancelled)) {
        state.candidates.push_back(candidateFor(entry, MacOSPinyinCandidate::Kind::pronunciation, state.n(),
                                                resources_.directScore(state, entry.weight, entry.text)));
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
