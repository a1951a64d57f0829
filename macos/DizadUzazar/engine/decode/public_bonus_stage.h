// Raises whole-input candidates the public lexicon also holds.
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// By min(0.5 ln(1 + weight), 4) for the heaviest public entry with the
// same text and reading.
class PublicBonusStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
