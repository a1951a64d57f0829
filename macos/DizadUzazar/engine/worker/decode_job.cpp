// Decoding on the engine queue.
#include "macos/DizadUzazar/engine/worker/decode_job.h"

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"

namespace orvane::engine {

// Runs the decode with the caller's own probe, then moves the snapshot into the completion before
// returning; an empty completion is skipped and the snapshot dropped.
void DecodeJob::run(const CancellationProbe& cancelled) {
    MacOSPinyinSnapshot snapshot = engine_.decode(request_.input, request_.context, request_.limit,
                                                  request_.candidateFilter, request_.displayFilter, cancelled);
    if (cancelled()) return;
    if (completion_) completion_(std::move(snapshot));
}

}  // namespace orvane::engine
