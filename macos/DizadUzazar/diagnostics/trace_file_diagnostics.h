// The diagnostics form of the program: on while its marker file exists, each
// line to the runtime log category at once and, time-stamped, appended to the
// trace file on the trace's own serial queue.
#pragma once

#include <filesystem>
#include <string>

#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"
#include "macos/DizadUzazar/engine/worker/job_queue.h"

namespace orvane::ime {

// The marker and the trace live in the shared /tmp, so both count only as
// regular files owned by this user, never through a link (see
// owner_only_trace_file.h); the trace is created 0600 and only grows.
//
// Thread use: record and measure from any thread; the file lines go out in
// the order their writes were queued.
class TraceFileDiagnostics final : public InputMethodDiagnostics {
public:
    struct Paths {
        std::filesystem::path marker;
        std::filesystem::path trace;

        // "/tmp/orvane-ime-diagnostics-enabled" and "/tmp/orvane-ime-runtime.log".
        static Paths standard();
    };

    // "com.plaxon.inputmethod.vernio.diagnostics": the name of the program's queue.
    static constexpr const char* kQueueName = "com.plaxon.inputmethod.vernio.diagnostics";

    // `queue` must outlive the diagnostics, `clock` every write queued.
    TraceFileDiagnostics(const base::Clock& clock, engine::JobQueue& queue, Paths paths);

    // "2025-01-31T08:15:02.123Z <message>\n": UTC, milliseconds.
    static std::string traceLine(base::Instant when, std::string_view message);

protected:
    [[nodiscard]] bool isEnabled() const override;
    void write(std::string message) override;

private:
    const base::Clock& clock_;
    engine::JobQueue& queue_;
    Paths paths_;
};

}  // namespace orvane::ime
