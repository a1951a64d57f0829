// The job that readies the engine for one controller: the decoder, then the
// display spelling model from the decoder's syllables.
#pragma once

#include <functional>

#include "base/main_thread_poster.h"
#include "macos/DizadUzazar/engine/worker/engine_job.h"
#include "macos/DizadUzazar/engine_seam/pinyin_engine.h"

namespace orvane::ime {

// Added straight to the engine queue (never through a worker), so no keystroke
// cancels it and no decode overlaps it. Runs to its end; ready = the engine
// prepared and the spelling model took its syllable weights (none: not ready).
// The outcome is posted to the main thread; the completion must check there
// that its owner still exists.
class PrepareEngineJob final : public engine::EngineJob {
public:
    using Completion = std::function<void(bool ready)>;

    // The engine and the poster must outlive the job.
    PrepareEngineJob(PinyinEngine& engine, base::MainThreadPoster& mainThread, Completion onMainThread)
        : engine_(engine), mainThread_(mainThread), onMainThread_(std::move(onMainThread)) {}

    void run(const engine::CancellationProbe& cancelled) override;

private:
    PinyinEngine& engine_;
    base::MainThreadPoster& mainThread_;
    Completion onMainThread_;
};

}  // namespace orvane::ime
