// The user's own words for exactly these letters (kind user).
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Texts from the personal lexicon, each read with the first segmentation of
// the letters; scored by context and learning only (weight 0).
class PersonalLexiconStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
