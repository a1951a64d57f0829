// Reading the input method's setup state from the host's status map.
#include "app/macos_input_method_setup_state.h"

namespace orvane::app {

MacosInputMethodSetupState MacosInputMethodSetupState::fromMap(const base::Json& map) {
    MacosInputMethodSetupState state;
    state.installed = base::exactlyTrue(map, "installed");
    state.available = base::exactlyTrue(map, "available");
    state.enabled = base::exactlyTrue(map, "enabled");
    state.menuEnabled = base::exactlyTrue(map, "menuEnabled");
    state.menuPrimed = base::exactlyTrue(map, "menuPrimed");
    state.statusItemVisible = base::exactlyTrue(map, "statusItemVisible");
    state.selected = base::exactlyTrue(map, "selected");
    return state;
}

bool MacosInputMethodSetupState::isReady() const {
    return installed && available && enabled && menuEnabled && menuPrimed && statusItemVisible;
}

}  // namespace orvane::app
