// The input method's setup state from the host's status.
#include "app/macos_input_method_setup_state.h"

namespace orvane::app {

// Copies the seven flags from the host's status into a plain value and derives readiness from
// them. The state is a snapshot: a later status needs another fromStatus call.
MacosInputMethodSetupState MacosInputMethodSetupState::fromStatus(
    const channels::input_method::InputMethodStatus& status) {
    return {.installed = status.installed,
            .available = status.available,
            .enabled = status.enabled,
            .menuEnabled = status.menuEnabled,
            .menuPrimed = status.menuPrimed,
            .statusItemVisible = status.statusItemVisible,
            .selected = status.selected};
}

// One false flag is enough for false, so a default-constructed state is not ready.
bool MacosInputMethodSetupState::isReady() const {
    return installed && available && enabled && menuEnabled && menuPrimed && statusItemVisible;
}

}  // namespace orvane::app
