// The input method's application delegate: after an install by the main
// application, enables and selects the input method's own input source.
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "base/scheduler.h"
#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"
#include "platform/input_sources/input_sources.h"
#include "platform/prefs/preference_store.h"

namespace orvane::ime {

// The activation runs once per launch, only when the installer left the flag
// set: 0.5 s after launch the first attempt (count 30), each failed attempt a
// retry 0.5 s later with the count minus one, so at most 31 attempts; a
// selection is confirmed 1 s after it. Progress lives only in the count carried
// from one delayed step to the next; the one pending step is owned by the
// delegate, so nothing runs once the delegate is gone.
//
// Threads: main thread only (the scheduler's thread).
class InputMethodAppDelegate {
public:
    static constexpr std::string_view kInputSourceIdPrefix = "com.plaxon.inputmethod.vernio";
    // Always this domain: the variable that redirects the input method's other
    // preferences does not move the activation flag.
    static constexpr std::string_view kPreferencesDomain = "com.plaxon.inputmethod.vernio";
    static constexpr std::string_view kActivationRequestedKey = "activate_after_install_requested_v1";
    static constexpr int kRetries = 30;
    static constexpr base::Microseconds kAttemptDelay = std::chrono::milliseconds(500);
    static constexpr base::Microseconds kConfirmationDelay = std::chrono::seconds(1);

    struct Collaborators {
        prefs::PreferenceStore& preferences;
        input_sources::InputSources& inputSources;
        base::Scheduler& scheduler;
        InputMethodDiagnostics& diagnostics;
    };

    explicit InputMethodAppDelegate(Collaborators collaborators);
    InputMethodAppDelegate(const InputMethodAppDelegate&) = delete;
    InputMethodAppDelegate& operator=(const InputMethodAppDelegate&) = delete;

    // The launch callback: records it and, when a request was pending,
    // schedules the first attempt.
    void applicationDidFinishLaunching();

    // Reads and clears the flag; true when a request was pending (the flag
    // held the boolean true). Anything else leaves the flag as it is.
    [[nodiscard]] bool consumeActivationRequest();

    // One attempt, with `remainingAttempts` retries still allowed.
    void activateAfterInstall(int remainingAttempts);

    // Schedules the next attempt, or records that there is none left.
    void scheduleActivationRetry(int remainingAttempts);

    // True while an attempt, retry or confirmation waits to run.
    bool hasPendingStep() const { return pendingStep_.isActive(); }

private:
    struct Classification {
        std::vector<input_sources::InputSource> parents;
        std::vector<input_sources::InputSource> modes;
    };
    static Classification classify(const std::vector<input_sources::InputSource>& installed);
    static bool isOwn(const input_sources::InputSource& source);
    void confirmSelection(int remainingAttempts);
    void record(std::string message);

    prefs::PreferenceStore& preferences_;
    input_sources::InputSources& inputSources_;
    base::Scheduler& scheduler_;
    InputMethodDiagnostics& diagnostics_;
    // The one delayed step; destroyed with the delegate, so a step never
    // runs on a delegate that is gone.
    base::TimerHandle pendingStep_;
};

}  // namespace orvane::ime
