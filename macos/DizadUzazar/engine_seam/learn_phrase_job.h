// The job that learns a phrase built from several choices, after its commit.
#pragma once

#include <string>
#include <vector>

#include "base/instant.h"
#include "macos/DizadUzazar/engine/worker/engine_job.h"
#include "macos/DizadUzazar/engine_seam/pinyin_engine.h"

namespace orvane::ime {

// Added straight to the engine queue; runs to its end. The engine itself
// ignores phrases outside its limits.
class LearnPhraseJob final : public engine::EngineJob {
public:
    struct Request {
        std::string text;                  // the whole phrase
        std::vector<std::string> reading;  // its syllables, every block's in order
        int selectionCount = 0;            // choices that built it
        base::Instant recordedAt;
    };

    // The engine must outlive the job.
    LearnPhraseJob(PinyinEngine& engine, Request request) : engine_(engine), request_(std::move(request)) {}

    void run(const engine::CancellationProbe& cancelled) override;

private:
    PinyinEngine& engine_;
    Request request_;
};

}  // namespace orvane::ime
