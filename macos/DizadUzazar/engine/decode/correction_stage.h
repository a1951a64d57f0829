// Whole-input corrections of a mistyped input (kind correction).
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Only without separators and for 3 to 12 letters; no context term.
class CorrectionStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
