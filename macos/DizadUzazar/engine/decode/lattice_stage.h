// The sentence lattice over the letters, with the front-of-input words.
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Walks every start position that some path reaches and every span of up to
// 32 letters after it; the span's words extend the paths there. Words at
// position 0 that stop short of the end become partial candidates. No path
// reaches the end while exact words exist. Asks the probe once per start.
// Takes over the lists the last decode's lattice holds as this one would
// build them (see LatticeCarry); the decoder keeps the finished lattice.
class LatticeStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
