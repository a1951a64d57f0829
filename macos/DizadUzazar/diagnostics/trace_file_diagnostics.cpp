// The switchable runtime trace: the marker test, the log entry and the
// queued, owner-only append.
#include "macos/DizadUzazar/diagnostics/trace_file_diagnostics.h"

#include <utility>

#include "base/log_category.h"
#include "macos/DizadUzazar/diagnostics/owner_only_trace_file.h"

namespace orvane::ime {
namespace {

// Its standard-error sink stands in for the unified log: only the user sees it.
constexpr base::LogCategory kRuntimeLog("inputmethod.runtime");

}  // namespace

TraceFileDiagnostics::Paths TraceFileDiagnostics::Paths::standard() {
    return {.marker = "/tmp/orvane-ime-diagnostics-enabled", .trace = "/tmp/orvane-ime-runtime.log"};
}

TraceFileDiagnostics::TraceFileDiagnostics(const base::Clock& clock, engine::JobQueue& queue, Paths paths)
    : InputMethodDiagnostics(clock), clock_(clock), queue_(queue), paths_(std::move(paths)) {}

std::string TraceFileDiagnostics::traceLine(base::Instant when, std::string_view message) {
    // toIso8601 writes six fraction digits: keep three.
    std::string line = when.toIso8601();
    const auto point = line.find('.');
    if (point != std::string::npos && line.size() >= point + 4) line.replace(point + 4, std::string::npos, "Z");
    line.push_back(' ');
    line.append(message);
    line.push_back('\n');
    return line;
}

bool TraceFileDiagnostics::isEnabled() const { return isOwnRegularFile(paths_.marker); }

void TraceFileDiagnostics::write(std::string message) {
    kRuntimeLog.info(message);
    // The task holds no reference to the diagnostics: the queue may finish after them.
    queue_.post([&clock = clock_, trace = paths_.trace, message = std::move(message)] {
        // The stamp is taken when the line is written, as the file's readers expect.
        (void)appendToOwnerOnlyFile(trace, traceLine(clock.now(), message));
    });
}

}  // namespace orvane::ime
