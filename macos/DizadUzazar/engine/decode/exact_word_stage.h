// Lexicon words whose reading is the whole input (kind exact).
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Fills the exact list, which later stages consult; makes candidates from it
// only for two letters or more.
class ExactWordStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
