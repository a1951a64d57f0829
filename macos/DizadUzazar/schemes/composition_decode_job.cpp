// One composition decoded on the engine queue, its snapshot posted back.
#include "macos/DizadUzazar/schemes/composition_decode_job.h"

namespace orvane::ime {

void CompositionDecodeJob::run(const engine::CancellationProbe& cancelled) {
    engine::MacOSPinyinSnapshot snapshot = diagnostics_.measure("decode", [&] {
        return schemes_.decode(request_.scheme, request_.buffer, request_.chosenText, request_.limit,
                               request_.displayFilter, cancelled);
    });
    if (cancelled()) return;  // a newer keystroke or an invalidation: the snapshot is stale
    mainThread_.post([completion = std::move(onMainThread_), snapshot = std::move(snapshot)]() mutable {
        completion(std::move(snapshot));
    });
}

}  // namespace orvane::ime
