// The diagnostics form that writes nothing: the trace is always off.
#pragma once

#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"

namespace orvane::ime {

// A trace that is never on (benchmarks, tests of a measured body): no message
// is ever built, a measured body still runs.
class SilentDiagnostics final : public InputMethodDiagnostics {
public:
    using InputMethodDiagnostics::InputMethodDiagnostics;

protected:
    [[nodiscard]] bool isEnabled() const override { return false; }
    void write(std::string /*message*/) override {}
};

}  // namespace orvane::ime
