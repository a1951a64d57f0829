// The job that learns one committed (or taken back) choice on the engine queue.
#pragma once

#include <optional>
#include <string>

#include "base/instant.h"
#include "macos/DizadUzazar/engine/learning/selection_learning.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"
#include "macos/DizadUzazar/engine/worker/engine_job.h"

namespace orvane::engine {

class MacOSPinyinDecoder;

// Added straight to the engine queue: a keystroke must not cancel learning.
// Runs to its end whatever the probe says.
class RecordSelectionJob final : public EngineJob {
public:
    struct Request {
        std::string text;
        std::string input;
        std::optional<MacOSPinyinCandidate> candidate;  // none for an undo
        SelectionAction action = SelectionAction::choose;
        base::Instant recordedAt;
    };

    // The engine must outlive the job.
    RecordSelectionJob(MacOSPinyinDecoder& engine, Request request) : engine_(engine), request_(std::move(request)) {}

    void run(const CancellationProbe& cancelled) override;

private:
    MacOSPinyinDecoder& engine_;
    Request request_;
};

}  // namespace orvane::engine
