// The job that learns a phrase built from several choices on the engine queue.
#pragma once

#include <string>
#include <vector>

#include "base/instant.h"
#include "macos/DizadUzazar/engine/worker/engine_job.h"

namespace orvane::engine {

class MacOSPinyinDecoder;

// Added straight to the engine queue; runs to its end. The learned phrase is
// offered to the contribution outbox as well.
class RecordConstructedPhraseJob final : public EngineJob {
public:
    struct Request {
        std::string text;
        std::vector<std::string> reading;
        int selectionCount = 0;
        base::Instant recordedAt;
    };

    // The engine must outlive the job.
    RecordConstructedPhraseJob(MacOSPinyinDecoder& engine, Request request)
        : engine_(engine), request_(std::move(request)) {}

    void run(const CancellationProbe& cancelled) override;

private:
    MacOSPinyinDecoder& engine_;
    Request request_;
};

}  // namespace orvane::engine
