// Public-lexicon words for the whole input (kind exact).
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Words of the shared public lexicon stored under the letters, in stored order.
class PublicLexiconStage final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;
};

}  // namespace orvane::engine
