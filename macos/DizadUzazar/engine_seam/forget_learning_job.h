// The job that forgets everything the engine learned (the input menu's clearing).
#pragma once

#include "macos/DizadUzazar/engine/worker/engine_job.h"
#include "macos/DizadUzazar/engine_seam/pinyin_engine.h"

namespace orvane::ime {

// Added straight to the engine queue; runs to its end. Raises the learning
// version, so a result decoded before it is decoded again.
class ForgetLearningJob final : public engine::EngineJob {
public:
    // The engine must outlive the job.
    explicit ForgetLearningJob(PinyinEngine& engine) : engine_(engine) {}

    void run(const engine::CancellationProbe& cancelled) override;

private:
    PinyinEngine& engine_;
};

}  // namespace orvane::ime
