// Scores shared by the decode stages.
#include "macos/DizadUzazar/engine/decode/decode_resources.h"

#include <algorithm>
#include <cmath>

#include "macos/DizadUzazar/engine/scoring/learning_bonus.h"

namespace orvane::engine {

// Computes the scores that decode stages share, as a sum of log weight, weighted context score and
// learning bonus. The direct score is the weighted score with the context weight from the
// settings, while a stage that needs another weight passes its own.
double DecodeResources::directScore(const DecodeState& state, std::int64_t weight, std::string_view text) const {
    return weightedScore(state, weight, text, settings.lexicalContextWeight);
}

double DecodeResources::weightedScore(const DecodeState& state, std::int64_t weight, std::string_view text,
                                      double contextWeight) const {
    // The context score is finite, so a zero weight needs no lookups.
    const double context = contextWeight == 0 ? 0 : contextWeight * model.contextScore(state.context, text);
    // With a weight of 0, a context score of -2 at context weight 0.5 and no bonus, the sum is 0 -
    // 1 + 0 = -1.
    return logWeight(weight) + context + learningBonus(state, text);
}

double DecodeResources::learningBonus(const DecodeState& state, std::string_view text) const {
    // The qualifier is needed: inside the member, the bare name would find the member itself and
    // hide the free function.
    return engine::learningBonus(learned, state.letters, text);
}

double DecodeResources::modelWordScore(const Entry& entry, std::string_view previous) const {
    return engine::modelWordScore(model, modelWordCache, {entry.pinyin, entry.text, static_cast<double>(entry.weight)},
                                  previous);
}

}  // namespace orvane::engine
