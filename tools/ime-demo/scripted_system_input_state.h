// The system input state of the demo: the real one, with the modifiers a
// typing script holds down added to its hardware modifiers.
#pragma once

#include "platform/events/system_input_state.h"

namespace orvane::tools {

// The controller reads the hardware modifiers outside events (when it starts
// and stops watching Shift, at activation); a scripted key reaches no
// hardware, so the script tells this state what it holds. Main thread only.
class ScriptedSystemInputState final : public events::SystemInputState {
public:
    // `system` must outlive this state.
    explicit ScriptedSystemInputState(const events::SystemInputState& system) : system_(system) {}

    void hold(events::ModifierFlags modifiers) { held_ = held_ | modifiers; }
    void release(events::ModifierFlags modifiers) { held_ = held_.without(modifiers); }

    bool isSecureEventInputEnabled() const override { return system_.isSecureEventInputEnabled(); }
    events::ModifierFlags hardwareModifiers() const override { return system_.hardwareModifiers() | held_; }
    events::ScreenPoint mouseLocation() const override { return system_.mouseLocation(); }
    unsigned pressedMouseButtons() const override { return system_.pressedMouseButtons(); }

private:
    const events::SystemInputState& system_;
    events::ModifierFlags held_;
};

}  // namespace orvane::tools
