// The enable, select and menu-refresh steps, each checking its generation.
#include "macos/Runner/installer/input_method_enable_sequence.h"

#include <string>

namespace orvane::runner {

// One handle holds the waiting step, so each step must schedule its successor as its last act and
// two chains cannot wait side by side here.
void InputMethodEnableSequence::later(base::Microseconds delay, std::function<void()> step) {
    // Replacing the handle from inside the running step is safe: that step finishes.
    pendingStep_ = c_.scheduler.scheduleOnce(delay, std::move(step));
}

void InputMethodEnableSequence::ensureInstalledInputMethodEnabled(AfterEnable afterEnable) {
    // Each call starts a new generation, and the steps carry its number. Steps check it before
    // acting, so those of an earlier call stop.
    const std::int64_t generation = ++enableRetryGeneration_;
    later(kFirstCheckDelay, [this, generation, afterEnable] { firstCheck(generation, afterEnable); });
}

void InputMethodEnableSequence::firstCheck(std::int64_t generation, AfterEnable afterEnable) {
    if (!isCurrent(generation)) return;
    if (c_.state.isInputMethodEnabled()) {
        // Already enabled, so selection starts with the full number of attempts, or the sequence
        // ends here if only enabling was asked for.
        if (afterEnable == AfterEnable::select) attemptSelect(generation, kEnableAttempts);
        return;
    }
    // Passed along from step to step, so once a confirmation has been issued the later attempts do
    // not request it again.
    bool confirmationIssued = false;
    if (c_.state.inputMethodParentIsEnabled()) {
        (void)c_.state.enableInstalledInputMethod();
    } else if (c_.state.hasSelectableInstalledInputMethodSource()) {
        confirmationIssued = c_.steps.requestConfirmationOnce();
    }
    later(kAttemptDelay, [this, generation, confirmationIssued, afterEnable] {
        attemptEnable(generation, kEnableAttempts, confirmationIssued, afterEnable);
    });
}

void InputMethodEnableSequence::attemptEnable(std::int64_t generation, int remainingAttempts,
                                              bool confirmationIssued, AfterEnable afterEnable) {
    if (!isCurrent(generation)) return;
    if (c_.state.isInputMethodEnabled()) {
        // Selection inherits what is left of the budget: enabled with 5 remaining, it starts with
        // 4.
        if (afterEnable == AfterEnable::select) attemptSelect(generation, remainingAttempts - 1);
        return;
    }
    if (c_.state.inputMethodParentIsEnabled()) {
        (void)c_.state.enableInstalledInputMethod();
    } else if (c_.state.hasSelectableInstalledInputMethodSource() && !confirmationIssued) {
        confirmationIssued = c_.steps.requestConfirmationOnce();
    }
    const int next = remainingAttempts - 1;
    // Starting at 3, the attempts run with 3, 2 and 1 and then stop.
    if (next <= 0) return;
    later(kAttemptDelay, [this, generation, next, confirmationIssued, afterEnable] {
        attemptEnable(generation, next, confirmationIssued, afterEnable);
    });
}

void InputMethodEnableSequence::attemptSelect(std::int64_t generation, int remainingAttempts) {
    if (!isCurrent(generation)) return;
    if (c_.state.isInputMethodSelected()) {
        refreshInputSourceMenuAfterEnable(generation);
        return;
    }
    (void)c_.steps.selectInputMethod();
    // Tested after the request, so a budget of 2 gives up to three requests, at 2, 1 and 0. The
    // last one schedules no further check.
    if (remainingAttempts < 1) return;
    later(kAttemptDelay, [this, generation, remainingAttempts] { attemptSelect(generation, remainingAttempts - 1); });
}

void InputMethodEnableSequence::refreshInputSourceMenuAfterEnable(std::int64_t generation) {
    // Allows one menu refresh per generation. The refresh itself leads back to attemptSelect,
    // which would otherwise restart the menu processes again and again.
    if (!isCurrent(generation) || generation == menuRefreshGeneration_) return;
    menuRefreshGeneration_ = generation;
    c_.state.ensureSystemInputMenuVisible();
    restartInputSourceMenuProcess(kTextInputMenuAgent);
    // The two processes are stopped one after the other with a delay between them, and the
    // generation is checked again after each wait.
    later(kMenuAgentDelay, [this, generation] {
        if (!isCurrent(generation)) return;
        restartInputSourceMenuProcess(kControlCenter);
        later(kMenuAgentDelay, [this, generation] {
            if (!isCurrent(generation)) return;
            (void)c_.steps.selectInputMethod();
            later(kAttemptDelay, [this, generation] {
                // The input method was requested again after the restarts; if that did not hold, a
                // second round of attempts follows, which can no longer trigger a refresh.
                if (!isCurrent(generation) || c_.state.isInputMethodSelected()) return;
                attemptSelect(generation, kSecondSelectAttempts);
            });
        });
    });
}

void InputMethodEnableSequence::restartInputSourceMenuProcess(std::string_view name) {
    // The system starts the stopped agent again by itself.
    (void)c_.processStopper.stop(c_.processes, name);
}

}  // namespace orvane::runner
