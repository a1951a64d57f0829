// One step of the decode pipeline.
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_resources.h"
#include "macos/DizadUzazar/engine/decode/decode_state.h"

namespace orvane::engine {

// What the pipeline does after a stage.
enum class StageOutcome {
    proceed,    // go on with the next stage
    cancelled,  // the job was cancelled: answer the snapshot of no candidates
};

// Stages read the engine through DecodeResources and change only the state.
class DecodeStage {
public:
    explicit DecodeStage(const DecodeResources& resources) : resources_(resources) {}
    virtual ~DecodeStage() = default;
    virtual StageOutcome run(DecodeState& state) const = 0;

protected:
    const DecodeResources& resources_;
};

// The candidate for a lexicon entry, with the defaults every stage shares:
// not a phrase, no raw consumed count, the entry's weight as stored.
MacOSPinyinCandidate candidateFor(const Entry& entry, MacOSPinyinCandidate::Kind kind, int consumed, double score);

}  // namespace orvane::engine
