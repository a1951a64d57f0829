// The job that learns, or withdraws, one choice under each of its inputs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/instant.h"
#include "macos/DizadUzazar/engine/worker/engine_job.h"
#include "macos/DizadUzazar/engine_seam/pinyin_engine.h"

namespace orvane::ime {

// Added straight to the engine queue, so learning runs in the order it was
// queued, before any decode submitted later; a keystroke never cancels it.
// One job per choice: recordSelection for each input, in order.
class LearnSelectionJob final : public engine::EngineJob {
public:
    struct Request {
        std::string text;
        std::vector<std::string> inputs;                  // the whole keys' letters first, then the front's
        std::optional<engine::MacOSPinyinCandidate> candidate;  // none for a withdrawal
        engine::SelectionAction action = engine::SelectionAction::choose;
        // A choice is stamped when it was made; none: the moment the job runs
        // (withdrawals).
        std::optional<base::Instant> recordedAt;
    };

    // The engine and the clock must outlive the job.
    LearnSelectionJob(PinyinEngine& engine, const base::Clock& clock, Request request)
        : engine_(engine), clock_(clock), request_(std::move(request)) {}

    void run(const engine::CancellationProbe& cancelled) override;

private:
    PinyinEngine& engine_;
    const base::Clock& clock_;
    Request request_;
};

}  // namespace orvane::ime
