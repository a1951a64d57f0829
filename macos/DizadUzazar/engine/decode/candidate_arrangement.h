// Duplicates out, at most two sentences, multi-character words forward.
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Runs between the two passes of learned ordering.
class CandidateArrangement final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
