// Moving the candidates the user chose before to the front.
#pragma once

#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/learning/learning_state.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"

namespace orvane::engine {

enum class RawConsumedRule {
    ignore,   // match selections by text, reading and consumed letters
    require,  // also by the raw typing they covered
};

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

}  // namespace orvane::engine
