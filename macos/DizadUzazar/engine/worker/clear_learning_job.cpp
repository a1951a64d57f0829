// Clearing the learning on the engine queue.
#include "macos/DizadUzazar/engine/worker/clear_learning_job.h"

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"

namespace orvane::engine {

void ClearLearningJob::run(const CancellationProbe& /*cancelled: clearing runs to its end*/) { engine_.clearLearning(); }

}  // namespace orvane::engine
