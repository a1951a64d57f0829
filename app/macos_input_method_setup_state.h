// What the host reports about the installed input method, as seven flags.
#pragma once

#include "platform/channels/input_method_channel.h"

namespace orvane::app {

// The flags of the host's input-method status (each true only when the host
// said exactly true; see input_method_channel.h). The status's other fields
// ("path", "message", "source") are not part of the state.
struct MacosInputMethodSetupState {
    bool installed = false;
    bool available = false;
    bool enabled = false;
    bool menuEnabled = false;
    bool menuPrimed = false;
    bool statusItemVisible = false;
    bool selected = false;

    static MacosInputMethodSetupState fromStatus(const channels::input_method::InputMethodStatus& status);

    bool hasSameStatus(const MacosInputMethodSetupState& other) const { return *this == other; }
    // Set up and usable; whether it is the current input source does not count.
    bool isReady() const;

    bool operator==(const MacosInputMethodSetupState&) const = default;
};

}  // namespace orvane::app
