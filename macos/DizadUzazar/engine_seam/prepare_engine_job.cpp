// Readying the engine and the display spelling on the engine queue.
#include "macos/DizadUzazar/engine_seam/prepare_engine_job.h"

namespace orvane::ime {

void PrepareEngineJob::run(const engine::CancellationProbe& /*cancelled: preparation runs to its end*/) {
    // The weights are read right after the preparation, on this same queue.
    const bool ready = engine_.prepare() && engine_.prepareSpelling(engine_.syllableWeights());
    mainThread_.post([completion = std::move(onMainThread_), ready] { completion(ready); });
}

}  // namespace orvane::ime
