// The job that decodes one keystroke's composition on the engine queue.
#pragma once

#include <functional>
#include <string>

#include "macos/DizadUzazar/engine/decode/decode_state.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"
#include "macos/DizadUzazar/engine/worker/engine_job.h"

namespace orvane::engine {

class MacOSPinyinDecoder;

struct DecodeRequest {
    std::string input;
    std::string context;
    int limit = 0;
    CandidateFilter candidateFilter;  // empty: none
    CandidateFilter displayFilter;    // empty: none
};

// Submitted through a MacOSPinyinWorker, so a newer keystroke cancels it. The
// completion runs on the engine queue with the snapshot, unless the job was
// cancelled by the time the decode returned (its snapshot would be stale).
class DecodeJob final : public EngineJob {
public:
    using Completion = std::function<void(MacOSPinyinSnapshot)>;

    // The engine must outlive the job.
    DecodeJob(const MacOSPinyinDecoder& engine, DecodeRequest request, Completion completion)
        : engine_(engine), request_(std::move(request)), completion_(std::move(completion)) {}

    void run(const CancellationProbe& cancelled) override;

private:
    const MacOSPinyinDecoder& engine_;
    DecodeRequest request_;
    Completion completion_;
};

}  // namespace orvane::engine
