// Forgetting the learning on the engine queue.
#include "macos/DizadUzazar/engine_seam/forget_learning_job.h"

namespace orvane::ime {

void ForgetLearningJob::run(const engine::CancellationProbe& /*cancelled: clearing runs to its end*/) {
    engine_.clearLearning();
}

}  // namespace orvane::ime
