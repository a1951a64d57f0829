// The caller's candidate filter, then its display filter.
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Keeps the order of the survivors.
class CandidateFilterStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
