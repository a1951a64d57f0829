// Words whose last syllable completes the one the user has begun (kind completion).
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Needs three letters or more and a lattice position after which the rest
// of the letters only begins a syllable.
class UnfinishedSyllableStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
