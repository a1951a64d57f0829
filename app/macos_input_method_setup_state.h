// What the host reports about the installed input method, as seven flags.
#pragma once

#include "base/json_reader.h"

namespace orvane::app {

// Read from the host's input-method status map: each flag is true only when
// its key ("installed", "available", "enabled", "menuEnabled", "menuPrimed",
// "statusItemVisible", "selected") holds the boolean true. Other keys of the
// map ("path", "message", "source") are not part of the state.
struct MacosInputMethodSetupState {
    bool installed = false;
    bool available = false;
    bool enabled = false;
    bool menuEnabled = false;
    bool menuPrimed = false;
    bool statusItemVisible = false;
    bool selected = false;

    // A missing map (null) or a non-map gives the all-false state.
    static MacosInputMethodSetupState fromMap(const base::Json& map);

    bool hasSameStatus(const MacosInputMethodSetupState& other) const { return *this == other; }
    // Set up and usable; whether it is the current input source does not count.
    bool isReady() const;

    bool operator==(const MacosInputMethodSetupState&) const = default;
};

}  // namespace orvane::app
