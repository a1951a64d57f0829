// The controller's decode job: one keystroke's composition through its scheme,
// on the engine queue, the result handed to the main thread.
#pragma once

#include <functional>
#include <string>

#include "base/main_thread_poster.h"
#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"
#include "macos/DizadUzazar/engine/decode/decode_state.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"
#include "macos/DizadUzazar/engine/worker/engine_job.h"
#include "macos/DizadUzazar/schemes/input_scheme_bridge.h"
#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"

namespace orvane::ime {

// What a decode request captured when it was made; copied into the job.
struct CompositionDecodeRequest {
    PinyinInputScheme scheme = PinyinInputScheme::fullPinyin;
    std::string buffer;      // the raw keys
    std::string chosenText;  // the selected blocks' text, the decode's context
    int limit = 0;
    engine::CandidateFilter displayFilter;  // the panel's renderability test; empty: none
};

// Submitted through the controller's MacOSPinyinWorker, so a newer keystroke
// cancels it. Runs the scheme's decode, timed as the phase "decode"; when its
// probe has turned by then, the snapshot is dropped, else the snapshot is
// posted to the main thread, where the completion must check that its
// controller still exists and the request is still current.
class CompositionDecodeJob final : public engine::EngineJob {
public:
    using Completion = std::function<void(engine::MacOSPinyinSnapshot)>;

    // The bridge, diagnostics and poster must outlive the job.
    CompositionDecodeJob(const InputSchemeBridge& schemes, InputMethodDiagnostics& diagnostics,
                         base::MainThreadPoster& mainThread, CompositionDecodeRequest request,
                         Completion onMainThread)
        : schemes_(schemes),
          diagnostics_(diagnostics),
          mainThread_(mainThread),
          request_(std::move(request)),
          onMainThread_(std::move(onMainThread)) {}

    void run(const engine::CancellationProbe& cancelled) override;

private:
    const InputSchemeBridge& schemes_;
    InputMethodDiagnostics& diagnostics_;
    base::MainThreadPoster& mainThread_;
    CompositionDecodeRequest request_;
    Completion onMainThread_;
};

}  // namespace orvane::ime
