// Preparation on the engine queue.
#include "macos/DizadUzazar/engine/worker/prepare_lexicon_job.h"

namespace orvane::engine {

void PrepareLexiconJob::run(const CancellationProbe& /*cancelled: preparation runs to its end*/) {
    if (engine_.prepare()) spelling_.prepare(engine_.syllableWeights());
}

}  // namespace orvane::engine
