// Duplicates out, at most two sentences, multi-character words forward.
#pragma once

#include <vector>

#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

// Runs between the two passes of learned ordering.
class CandidateArrangement final : public DecodeStage {
public:
    using DecodeStage::DecodeStage;
    StageOutcome run(DecodeState& state) const override;

    // Keeps the first candidate of each consumed count and text.
    static void removeDuplicates(std::vector<MacOSPinyinCandidate>& candidates);
    // Personal words first; within each part, words of two or more
    // characters before single characters, every other order kept.
    static void bringWordsForward(std::vector<MacOSPinyinCandidate>& candidates);
};

}  // namespace orvane::engine
