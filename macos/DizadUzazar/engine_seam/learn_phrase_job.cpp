// Learning a built phrase on the engine queue.
#include "macos/DizadUzazar/engine_seam/learn_phrase_job.h"

namespace orvane::ime {

void LearnPhraseJob::run(const engine::CancellationProbe& /*cancelled: learning runs to its end*/) {
    engine_.recordConstructedPhrase(request_.text, request_.reading, request_.selectionCount, request_.recordedAt);
}

}  // namespace orvane::ime
