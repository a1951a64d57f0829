// Diagnostics lines stamped with the virtual time they were recorded at.
#pragma once

#include <string>
#include <vector>

#include "base/clock.h"
#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"

namespace orvane::ime::testing {

// "500 install-activation-selected": milliseconds since the test's start.
class TimedDiagnostics final : public InputMethodDiagnostics {
public:
    explicit TimedDiagnostics(const base::Clock& clock) : InputMethodDiagnostics(clock), clock_(clock), start_(clock.steadyNow()) {}
    const std::vector<std::string>& lines() const { return lines_; }

protected:
    [[nodiscard]] bool isEnabled() const override { return true; }
    void write(std::string message) override {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.steadyNow() - start_);
        lines_.push_back(std::to_string(elapsed.count()) + " " + message);
    }

private:
    const base::Clock& clock_;
    const base::SteadyTime start_;
    std::vector<std::string> lines_;
};

}  // namespace orvane::ime::testing
