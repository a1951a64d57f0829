// What a page may ask of the controller: callbacks bound to its operations.
//
// A seed: only the callbacks the shell calls so far; the others join it in
// declaration order. An empty callback does nothing.
#pragma once

#include "app/ui/state/app_ui_state.h"

#include <functional>

namespace orvane::app::ui {

struct AppUiActions {
    std::function<void(AppTab)> selectTab;
};

}  // namespace orvane::app::ui
