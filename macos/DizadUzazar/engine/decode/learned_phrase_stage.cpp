// Learned phrase candidates.
#include "macos/DizadUzazar/engine/decode/learned_phrase_stage.h"

#include <algorithm>

#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"

namespace orvane::engine {
namespace {

// Looks the whole input up among the learned phrases and appends those whose reading fits the
// typed separators as exact candidates that consume all the letters. A phrase's weight comes from
// its use count alone.
constexpr std::int64_t kWeightPerUse = 100;
constexpr std::int64_t kWeightCap = 1000;

}  // namespace

StageOutcome LearnedPhraseStage::run(DecodeState& state) const {
    const auto found = resources_.learnedPhrases.find(state.letters);
    if (found == resources_.learnedPhrases.end()) return StageOutcome::proceed;
    for (const LearnedPhrase& phrase : found->second) {
        if (!agreesWithBoundaries(phrase.reading, 0, state.boundaries)) continue;
        // Three uses weigh 300; from ten uses on the weight stays at 1000, however often the
        // phrase is chosen.
        const std::int64_t weight = std::min<std::int64_t>(phrase.count * kWeightPerUse, kWeightCap);
        const Entry entry{state.letters, phrase.reading, phrase.text, weight};
        state.candidates.push_back(candidateFor(entry, MacOSPinyinCandidate::Kind::exact, state.n(),
                                                resources_.directScore(state, weight, phrase.text)));
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
