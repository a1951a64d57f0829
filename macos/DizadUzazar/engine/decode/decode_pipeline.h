// The decode stages in order: gathering, then ranking.
#pragma once

#include <optional>
#include <vector>

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

class DecodePipeline {
public:
    explicit DecodePipeline(const DecodeResources& resources) : resources_(resources) {}

    // The ranked candidates, at most the state's limit; none when the job was
    // cancelled on the way. The state must hold normalised, non-empty letters.
    std::optional<std::vector<MacOSPinyinCandidate>> run(DecodeState& state) const;

private:
    StageOutcome gather(DecodeState& state) const;
    StageOutcome rank(DecodeState& state) const;
    void preferLearned(DecodeState& state) const;

    const DecodeResources& resources_;
};

}  // namespace orvane::engine
