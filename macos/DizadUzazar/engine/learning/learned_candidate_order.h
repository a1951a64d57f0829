// Moving the candidates the user chose before to the front.
#pragma once

#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/decode/learned_ordering.h"
#include "macos/DizadUzazar/engine/learning/selection_learning.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"

namespace orvane::engine {

// Whether a remembered choice stands for `candidate`: the same text and, when
// the event knows its reading and letters, the same reading and letter count
// (with `require`, the same raw letter count too). An event that does not know
// them matches a candidate covering the whole input (`inputCount` letters).
bool selectionMatches(const SelectionEvent& event, const MacOSPinyinCandidate& candidate, int inputCount,
                      RawConsumedRule rule);

// The candidates re-ordered for `input`: those whose text was chosen for it
// (and whose latest choice matches them) come first, the most recently chosen
// first, then the most often chosen; the rest keep their order behind them. A
// `raw` candidate is never lifted. Unchanged when nothing was learned for the input.
std::vector<MacOSPinyinCandidate> preferLearnedCandidates(std::vector<MacOSPinyinCandidate> candidates,
                                                          std::string_view input, RawConsumedRule rule,
                                                          const LearningState& learning);

// The decode's learned ordering, reading the engine's learning.
// Thread rules: engine queue only.
class SelectionLearningOrdering final : public LearnedOrdering {
public:
    explicit SelectionLearningOrdering(const SelectionLearning& learning) : learning_(learning) {}

    std::vector<MacOSPinyinCandidate> preferLearnedCandidates(std::vector<MacOSPinyinCandidate> candidates,
                                                              std::string_view letters,
                                                              RawConsumedRule rule) const override {
        return engine::preferLearnedCandidates(std::move(candidates), letters, rule, learning_.state());
    }

private:
    const SelectionLearning& learning_;
};

}  // namespace orvane::engine
