// The unit of work the engine's serial queue runs.
#pragma once

#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// Decode, preparation and learning are each a named job type. A job polls its
// probe between steps and returns early once it answers true.
class EngineJob {
public:
    virtual ~EngineJob() = default;
    virtual void run(const CancellationProbe& cancelled) = 0;
};

}  // namespace orvane::engine
