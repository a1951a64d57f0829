// Words matched by mixed full and abbreviated syllables (kinds mixed, mixedCorrection).
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Sets the mixed-correction flag: on only without the probability model, for
// four letters or more, when no lattice path spells the letters exactly.
class MixedMatchStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
