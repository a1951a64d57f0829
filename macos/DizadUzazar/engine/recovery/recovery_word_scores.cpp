// The recovery word score memo and its cap.
#include "macos/DizadUzazar/engine/recovery/recovery_word_scores.h"

namespace orvane::engine {

void RecoveryWordScores::keepWithinCapacity() {
    if (size_ >= kCapacity) clear();
}

RecoveryWordScores::Scores& RecoveryWordScores::after(Scoring scoring, std::string_view before) {
    std::string key(1, scoring == Scoring::lexical ? 'l' : 'm');
    key += before;
    return tables_[std::move(key)];
}

}  // namespace orvane::engine
