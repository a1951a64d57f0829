// The recovery word score memo and its cap.
#include "macos/DizadUzazar/engine/recovery/recovery_word_scores.h"

namespace orvane::engine {

void RecoveryWordScores::keepWithinCapacity() {
    if (size() >= kCapacity) tables_.clear();
}

std::size_t RecoveryWordScores::size() const {
    std::size_t scores = 0;
    for (const auto& [before, table] : tables_) scores += table.size();
    return scores;
}

RecoveryWordScores::Scores& RecoveryWordScores::after(Scoring scoring, std::string_view before) {
    std::string key(1, scoring == Scoring::lexical ? 'l' : 'm');
    key += before;
    return tables_[std::move(key)];
}

}  // namespace orvane::engine
