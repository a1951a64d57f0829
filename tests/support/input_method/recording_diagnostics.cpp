// Diagnostics lines kept in memory.
#include "tests/support/input_method/recording_diagnostics.h"

namespace orvane::ime::testing {

// Keeps diagnostics lines in a vector that write() appends to and lines() copies out, with one
// mutex guarding both the lines and the trace switch that isEnabled() reports.
RecordingDiagnostics::RecordingDiagnostics(const base::Clock& clock, Trace trace)
    : InputMethodDiagnostics(clock), trace_(trace) {}

void RecordingDiagnostics::setTrace(Trace trace) {
    std::lock_guard guard(mutex_);
    trace_ = trace;
}

std::vector<std::string> RecordingDiagnostics::lines() const {
    std::lock_guard guard(mutex_);
    return lines_;
}

void RecordingDiagnostics::clear() {
    std::lock_guard guard(mutex_);
    lines_.clear();
}

bool RecordingDiagnostics::isEnabled() const {
    std::lock_guard guard(mutex_);
    return trace_ == Trace::on;
}

// Stores the message without looking at trace_, so filtering is left to callers of isEnabled().
void RecordingDiagnostics::write(std::string message) {
    std::lock_guard guard(mutex_);
    lines_.push_back(std::move(message));
}

}  // namespace orvane::ime::testing
