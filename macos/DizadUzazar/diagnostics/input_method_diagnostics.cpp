// The latency line and the end of a measured phase.
#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"

#include <array>
#include <charconv>

namespace orvane::ime {

std::string InputMethodDiagnostics::latencyMessage(std::string_view phase, base::Microseconds elapsed) {
    // to_chars, unlike printf, never takes a decimal comma from the locale.
    std::array<char, 32> digits{};
    const double milliseconds = static_cast<double>(elapsed.count()) / 1000.0;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), milliseconds,
                                       std::chars_format::fixed, 2);
    std::string message = "latency phase=";
    message.append(phase);
    message.append(" ms=");
    message.append(digits.data(), written.ptr);
    return message;
}

void InputMethodDiagnostics::finishPhase(std::string_view phase, base::SteadyTime start) {
    const base::SteadyTime end = clock_.steadyNow();
    if (isEnabled()) write(latencyMessage(phase, end - start));
}

}  // namespace orvane::ime
