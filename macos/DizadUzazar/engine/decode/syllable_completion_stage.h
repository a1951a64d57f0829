// One-character words of every syllable the input begins (up to 6 letters).
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Kind exact for the syllable equal to the letters (two letters or more),
// completion otherwise.
class SyllableCompletionStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
