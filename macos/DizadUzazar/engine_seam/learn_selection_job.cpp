// Learning or withdrawing one choice on the engine queue.
#include "macos/DizadUzazar/engine_seam/learn_selection_job.h"

namespace orvane::ime {

void LearnSelectionJob::run(const engine::CancellationProbe& /*cancelled: learning runs to its end*/) {
    const base::Instant recordedAt = request_.recordedAt.value_or(clock_.now());
    const engine::MacOSPinyinCandidate* candidate = request_.candidate ? &*request_.candidate : nullptr;
    for (const std::string& input : request_.inputs) {
        engine_.recordSelection(request_.text, input, candidate, request_.action, recordedAt);
    }
}

}  // namespace orvane::ime
