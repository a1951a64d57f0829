// Activation after install: enable the own mode sources one per attempt, then
// select the first and confirm that it stayed current.
#include "macos/DizadUzazar/app/input_method_app_delegate.h"

#include <algorithm>
#include <string>

namespace orvane::ime {

using input_sources::InputSource;

// Carries a stored activation request through a chain of delayed steps on the scheduler. Launch
// consumes the request and schedules the first attempt; each attempt lists the input sources
// afresh, changes at most one thing, and hands over to a retry or to the confirmation. An attempt
// works out from the current list what is still to do, so it can repeat after any outcome. Each
// new step's handle takes the place of the last one in pendingStep_.
InputMethodAppDelegate::InputMethodAppDelegate(Collaborators collaborators)
    : preferences_(collaborators.preferences),
      inputSources_(collaborators.inputSources),
      scheduler_(collaborators.scheduler),
      diagnostics_(collaborators.diagnostics) {}

void InputMethodAppDelegate::record(std::string message) {
    diagnostics_.record([&] { return std::move(message); });
}

void InputMethodAppDelegate::applicationDidFinishLaunching() {
    record("application-did-finish-launching");
    if (!consumeActivationRequest()) return;
    pendingStep_ = scheduler_.scheduleOnce(kAttemptDelay, [this] { activateAfterInstall(kRetries); });
}

bool InputMethodAppDelegate::consumeActivationRequest() {
    const auto requested = preferences_.boolean(kPreferencesDomain, kActivationRequestedKey);
    if (!requested.value_or(false)) return false;
    // Cleared before the work starts, so a request is honoured once per setting.
    (void)preferences_.setValue(kPreferencesDomain, kActivationRequestedKey, false);
    (void)preferences_.synchronize(kPreferencesDomain);
    return true;
}

bool InputMethodAppDelegate::isOwn(const InputSource& source) {
    return source.id().starts_with(kInputSourceIdPrefix);
}

InputMethodAppDelegate::Classification InputMethodAppDelegate::classify(const std::vector<InputSource>& installed) {
    Classification classes;
    for (const auto& source : installed) {
        if (!isOwn(source)) continue;
        // The two tests are independent: a source without a mode that can be both enabled and
        // selected lands in both lists.
        if (source.mode().empty() && source.enableCapable()) classes.parents.push_back(source);
        if (source.selectCapable() && source.enableCapable()) classes.modes.push_back(source);
    }
    return classes;
}

void InputMethodAppDelegate::activateAfterInstall(int remainingAttempts) {
    // Retries never get here with a negative count, since scheduleActivationRetry stops at 0; this
    // covers a direct call.
    if (remainingAttempts < 0) {
        record("install-activation-exhausted");
        return;
    }
    // No list at all is taken as an empty one: nothing registered yet.
    const auto installed = inputSources_.list().value_or(std::vector<InputSource>{});
    const Classification classes = classify(installed);
    // all_of is true for an empty range, so without this check missing parents would pass as
    // enabled; front() below also needs at least one mode.
    if (classes.parents.empty() || classes.modes.empty()) return scheduleActivationRetry(remainingAttempts);

    const bool parentsEnabled = std::all_of(classes.parents.begin(), classes.parents.end(),
                                            [](const InputSource& parent) { return parent.enabled(); });
    if (!parentsEnabled) {
        // The main application's installer enables the parent; never this program.
        record("install-activation-waiting-for-parent");
        return scheduleActivationRetry(remainingAttempts);
    }
    for (const auto& mode : classes.modes) {
        // The result of enabling is not used; the next attempt's list shows whether it took
        // effect. With two disabled modes and no failures, counts 30 and 29 enable one each and
        // count 28 selects.
        if (mode.enabled()) continue;
        (void)inputSources_.enable(mode);
        record("install-activation-enabled-mode");
        return scheduleActivationRetry(remainingAttempts);
    }
    const input_sources::Status status = inputSources_.select(classes.modes.front());
    if (status != input_sources::kStatusOk) {
        record("install-activation-select-failed status=" + std::to_string(status));
        return scheduleActivationRetry(remainingAttempts);
    }
    record("install-activation-selected");
    // The count goes on unchanged, as a confirmation is not an attempt; only a retry after it
    // lowers the count.
    pendingStep_ = scheduler_.scheduleOnce(kConfirmationDelay,
                                           [this, remainingAttempts] { confirmSelection(remainingAttempts); });
}

void InputMethodAppDelegate::confirmSelection(int remainingAttempts) {
    const auto current = inputSources_.currentKeyboardSource();
    // Any own source counts as stable, not just the mode that was selected.
    if (current && isOwn(*current)) {
        record("install-activation-stable");
        return;
    }
    scheduleActivationRetry(remainingAttempts);
}

void InputMethodAppDelegate::scheduleActivationRetry(int remainingAttempts) {
    // Count 1 still schedules an attempt, which runs with 0; if that one fails, the chain ends
    // here.
    if (remainingAttempts <= 0) {
        record("install-activation-exhausted");
        return;
    }
    pendingStep_ = scheduler_.scheduleOnce(kAttemptDelay,
                                           [this, remainingAttempts] { activateAfterInstall(remainingAttempts - 1); });
}

}  // namespace orvane::ime
