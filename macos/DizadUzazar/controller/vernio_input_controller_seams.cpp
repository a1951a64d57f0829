// The controller's hooks for the language toggle, Chinese punctuation, the
// numbered-list continuation and stored settings. The Shift poll, the
// punctuation table and the numbering are not built yet: these answer as the
// controller behaves without them (no poll, no marks, nothing numbered).
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"

namespace orvane::ime {

void VernioInputController::ensureShiftPolling() {}

void VernioInputController::stopShiftPolling() {}

imk::KeyHandling VernioInputController::handleModifierChange(const imk::KeyEvent& /*event*/,
                                                             const imk::Sender& /*sender*/) {
    return imk::KeyHandling::passedOn;
}

void VernioInputController::toggleChinesePunctuation() {}

std::optional<std::string> VernioInputController::chinesePunctuation(std::u16string_view /*character*/) const {
    return std::nullopt;
}

void VernioInputController::observeNumberedReturn() {}

void VernioInputController::finishNumberedReturn() {}

void VernioInputController::resetSmartEditing() {
    numericPeriod_.reset();
    deletedNumericPeriod_.reset();
    pendingNumberedReturn_.reset();
    ++editingRevision_;  // outstanding confirmations become inert
}

// A composition keeps the scheme and options it began with; only the keys
// count, chosen blocks alone do not.
void VernioInputController::syncInputSchemeIfIdle() {
    if (!buffer_.empty()) return;
    const PinyinInputScheme scheme = context_.settings().scheme();
    if (scheme != inputScheme_) {
        inputScheme_ = scheme;
        context_.diagnostics().record(
            [&] { return "input-scheme synchronized value=" + std::string(rawValue(scheme)); });
    }
    const InputBehaviorPreferences preferences = context_.settings().preferences();
    if (preferences != inputPreferences_) {
        inputPreferences_ = preferences;
        context_.diagnostics().record([] { return std::string("input-preferences synchronized"); });
    }
}

}  // namespace orvane::ime
