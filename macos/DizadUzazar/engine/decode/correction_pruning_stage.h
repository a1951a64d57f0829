// Drops corrected sentences and mixed corrections that a clean answer beats.
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Runs only when mixed correction is off. A corrected sentence the user never
// chose goes when it repeats the best sentence or trails it by more than the
// letters that sentence invented allow; a mixed correction never chosen goes
// when it does not beat the best exact, mixed or sentence candidate by 1.
class CorrectionPruningStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
