// The job that forgets everything learned, on the engine queue.
#pragma once

#include "macos/DizadUzazar/engine/worker/engine_job.h"

namespace orvane::engine {

class MacOSPinyinDecoder;

// Added straight to the engine queue; runs to its end.
class ClearLearningJob final : public EngineJob {
public:
    // The engine must outlive the job.
    explicit ClearLearningJob(MacOSPinyinDecoder& engine) : engine_(engine) {}

    void run(const CancellationProbe& cancelled) override;

private:
    MacOSPinyinDecoder& engine_;
};

}  // namespace orvane::engine
