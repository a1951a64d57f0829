// Words found by the initials of their syllables (kind initials).
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Runs only when the input reads as initials: no exact word, and no full
// syllable of two letters or more before the last spelled part or between
// separators.
class InitialsStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
