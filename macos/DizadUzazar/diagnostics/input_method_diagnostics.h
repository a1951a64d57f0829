// The input method's switchable trace: one-line "key=value" messages and the
// latency of the keystroke road's phases.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "base/clock.h"

namespace orvane::ime {

// record and measure are the whole interface the controller uses; a form
// decides whether the trace is on (asked at every message, so switching takes
// effect with the next line) and where a line goes.
//
// Thread use: record and measure may be called from any thread (the main
// thread and the engine queue); a form's isEnabled and write must allow that.
class InputMethodDiagnostics {
public:
    // Builds the message; called only while the trace is on.
    using MessageBuilder = std::function<std::string()>;

    // `clock` times the measured phases; it must outlive the diagnostics.
    explicit InputMethodDiagnostics(const base::Clock& clock) : clock_(clock) {}
    virtual ~InputMethodDiagnostics() = default;
    InputMethodDiagnostics(const InputMethodDiagnostics&) = delete;
    InputMethodDiagnostics& operator=(const InputMethodDiagnostics&) = delete;

    void record(const MessageBuilder& message) {
        if (isEnabled()) write(message());
    }

    // Runs `body` and gives back what it returns; afterwards, while the trace
    // is on, records "latency phase=<phase> ms=<milliseconds, two decimals>".
    template <typename Body>
    decltype(auto) measure(std::string_view phase, Body&& body) {
        const PhaseTimer timer(*this, phase);  // records when the body has returned
        return std::forward<Body>(body)();
    }

    // "latency phase=decode ms=1.23": a point as separator, whatever the locale.
    static std::string latencyMessage(std::string_view phase, base::Microseconds elapsed);

protected:
    [[nodiscard]] virtual bool isEnabled() const = 0;
    virtual void write(std::string message) = 0;

private:
    class PhaseTimer {
    public:
        PhaseTimer(InputMethodDiagnostics& diagnostics, std::string_view phase)
            : diagnostics_(diagnostics), phase_(phase), start_(diagnostics.clock_.steadyNow()) {}
        ~PhaseTimer() { diagnostics_.finishPhase(phase_, start_); }
        PhaseTimer(const PhaseTimer&) = delete;
        PhaseTimer& operator=(const PhaseTimer&) = delete;

    private:
        InputMethodDiagnostics& diagnostics_;
        std::string_view phase_;
        base::SteadyTime start_;
    };

    void finishPhase(std::string_view phase, base::SteadyTime start);

    const base::Clock& clock_;
};

// A Bool as diagnostics lines write it: "true" or "false".
constexpr const char* diagnosticFlag(bool value) { return value ? "true" : "false"; }

}  // namespace orvane::ime
