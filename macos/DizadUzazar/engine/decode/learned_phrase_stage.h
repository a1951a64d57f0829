// Phrases learned from the user's consecutive choices (kind exact).
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Learned phrases stored under the letters whose reading agrees with the
// separators; weight 100 per use, at most 1000.
class LearnedPhraseStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
