// Learning a built phrase on the engine queue.
#include "macos/DizadUzazar/engine/worker/record_constructed_phrase_job.h"

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"

namespace orvane::engine {

void RecordConstructedPhraseJob::run(const CancellationProbe& /*cancelled: learning runs to its end*/) {
    (void)engine_.recordConstructedPhrase(request_.text, request_.reading, request_.selectionCount,
                                          request_.recordedAt);
}

}  // namespace orvane::engine
