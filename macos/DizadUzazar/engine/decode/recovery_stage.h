// Whether and how sentence recovery runs, and its candidates.
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Without the probability model recovery runs when nothing covers the whole
// input, or (corrections only) for a long input the lattice could not
// cover cleanly. With it, recovery also runs while the tail after the last
// separator is no syllable yet, which marks that tail as unfinished.
class RecoveryStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
