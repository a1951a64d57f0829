// The caller's filters.
#include "macos/DizadUzazar/engine/decode/candidate_filter_stage.h"

namespace orvane::engine {

// Erases each candidate that either of the caller's predicates rejects, keeping the others in
// order. An empty predicate is skipped, since calling an empty std::function throws.
StageOutcome CandidateFilterStage::run(DecodeState& state) const {
    if (state.candidateFilter) std::erase_if(state.candidates, [&](const auto& c) { return !state.candidateFilter(c); });
    if (state.displayFilter) std::erase_if(state.candidates, [&](const auto& c) { return !state.displayFilter(c); });
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
