// Learning a choice on the engine queue.
#include "macos/DizadUzazar/engine/worker/record_selection_job.h"

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"

namespace orvane::engine {

void RecordSelectionJob::run(const CancellationProbe& /*cancelled: learning runs to its end*/) {
    const MacOSPinyinCandidate* candidate = request_.candidate ? &*request_.candidate : nullptr;
    engine_.recordSelection(request_.text, request_.input, candidate, request_.action, request_.recordedAt);
}

}  // namespace orvane::engine
