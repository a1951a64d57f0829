// The timed sequence that drives the input method to enabled and selected
// while the user confirms the system's prompt.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "base/scheduler.h"
#include "macos/Runner/installer/input_method_source_state.h"
#include "macos/Runner/installer/process_stopper.h"
#include "platform/processes/process_runner.h"

namespace orvane::runner {

// A sequence: 1.0 s after it starts the first check; then enable attempts
// 0.5 s apart (at most kEnableAttempts) until the input method is enabled;
// then select attempts 0.5 s apart (from kEnableAttempts, or what the enable
// attempts left) until it is selected; then, once per generation, the input
// menu is refreshed by stopping its two agents (0.75 s, 0.75 s, a selection,
// 0.5 s) and, when the selection did not hold, kSecondSelectAttempts more
// select attempts. Starting a sequence makes every step of the older one
// stale. The one pending step is owned here, so nothing runs once the owner
// is gone. Main thread only (the scheduler's thread).
class InputMethodEnableSequence {
public:
    static constexpr int kEnableAttempts = 240;
    static constexpr int kSecondSelectAttempts = 30;
    static constexpr base::Microseconds kFirstCheckDelay = std::chrono::seconds(1);
    static constexpr base::Microseconds kAttemptDelay = std::chrono::milliseconds(500);
    static constexpr base::Microseconds kMenuAgentDelay = std::chrono::milliseconds(750);
    static constexpr std::string_view kTextInputMenuAgent = "TextInputMenuAgent";
    static constexpr std::string_view kControlCenter = "ControlCenter";

    enum class AfterEnable { select, stop };

    // What the installer does for a step: its guarded confirmation request and one selection attempt.
    struct InstallerSteps {
        std::function<bool()> requestConfirmationOnce;
        std::function<bool()> selectInputMethod;
    };

    struct Collaborators {
        InputMethodSourceState& state;
        base::Scheduler& scheduler;
        processes::ProcessRunner& processes;
        ProcessStopper processStopper;
        InstallerSteps steps;
    };

    explicit InputMethodEnableSequence(Collaborators collaborators) : c_(std::move(collaborators)) {}
    InputMethodEnableSequence(const InputMethodEnableSequence&) = delete;
    InputMethodEnableSequence& operator=(const InputMethodEnableSequence&) = delete;

    void ensureInstalledInputMethodEnabled(AfterEnable afterEnable);

    std::int64_t enableRetryGeneration() const { return enableRetryGeneration_; }
    std::int64_t menuRefreshGeneration() const { return menuRefreshGeneration_; }
    bool hasPendingStep() const { return pendingStep_.isActive(); }

private:
    void later(base::Microseconds delay, std::function<void()> step);
    bool isCurrent(std::int64_t generation) const { return generation == enableRetryGeneration_; }
    void firstCheck(std::int64_t generation, AfterEnable afterEnable);
    void attemptEnable(std::int64_t generation, int remainingAttempts, bool confirmationIssued, AfterEnable afterEnable);
    void attemptSelect(std::int64_t generation, int remainingAttempts);
    void refreshInputSourceMenuAfterEnable(std::int64_t generation);
    void restartInputSourceMenuProcess(std::string_view name);

    Collaborators c_;
    std::int64_t enableRetryGeneration_ = 0;
    std::int64_t menuRefreshGeneration_ = 0;
    base::TimerHandle pendingStep_;
};

}  // namespace orvane::runner
