// The job that prepares the shared engine and hands its syllables to the
// spelling model.
#pragma once

#include <functional>

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine/worker/engine_job.h"

namespace orvane::engine {

// Added straight to the engine queue (not through a worker), so no keystroke
// cancels it and no decode overlaps it.
class PrepareLexiconJob final : public EngineJob {
public:
    PrepareLexiconJob(MacOSPinyinDecoder& engine, PinyinSpellingModel& spelling) : engine_(engine), spelling_(spelling) {}

    void run(const CancellationProbe& cancelled) override;

private:
    MacOSPinyinDecoder& engine_;
    PinyinSpellingModel& spelling_;
};

}  // namespace orvane::engine
