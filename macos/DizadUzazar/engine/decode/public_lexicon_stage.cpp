// Public lexicon candidates.
#include "macos/DizadUzazar/engine/decode/public_lexicon_stage.h"

#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"

namespace orvane::engine {

// Appends the public lexicon's words for the letters as exact candidates that consume the whole
// input, scored by their stored weight.
StageOutcome PublicLexiconStage::run(DecodeState& state) const {
    for (const Entry& entry : resources_.extensions.publicLexicon->words(state.letters)) {
        // Checked from position 0, since the word starts at the first letter.
        if (!agreesWithBoundaries(entry.syllables, 0, state.boundaries)) continue;
        state.candidates.push_back(candidateFor(entry, MacOSPinyinCandidate::Kind::exact, state.n(),
                                                resources_.directScore(state, entry.weight, entry.text)));
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
