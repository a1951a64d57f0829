// Puts whole-input candidates on the unified scale when the input is ambiguous.
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Runs when the ranking flags ask for rescoring. Scores are cached by
// identity for the call; at most 128 fresh scorings (32 past 48 letters),
// the rest drop by 1,000,000. With an unfinished tail, candidates whose
// head does worse than the best lattice reading of that head lose up to
// 0.75 x the difference.
class RescoringStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
