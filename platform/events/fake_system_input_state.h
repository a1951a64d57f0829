// A scripted system input state for tests.
#pragma once

#include "platform/events/system_input_state.h"

namespace orvane::events {

enum class SecureEventInput { off, on };

// By default the hardware modifiers follow the key events the test sends
// (the typing harness calls followEvent for each); decouple() pins them to
// what setHardwareModifiers() says, so a test can make events and hardware
// disagree. Main thread only.
class FakeSystemInputState final : public SystemInputState {
public:
    bool isSecureEventInputEnabled() const override { return secure_ == SecureEventInput::on; }
    ModifierFlags hardwareModifiers() const override { return hardware_; }
    ScreenPoint mouseLocation() const override { return mouse_; }
    void setMouseLocation(ScreenPoint location) { mouse_ = location; }
    unsigned pressedMouseButtons() const override { return mouseButtons_; }

    void setSecureEventInput(SecureEventInput secure) { secure_ = secure; }

    // Called for each event sent; ignored once decoupled.
    void followEvent(ModifierFlags eventModifiers) {
        if (!decoupled_) hardware_ = eventModifiers;
    }
    // Pins the hardware state; from now on events no longer move it.
    void decouple() { decoupled_ = true; }
    void setHardwareModifiers(ModifierFlags flags) {
        decoupled_ = true;
        hardware_ = flags;
    }

    void setPressedMouseButtons(unsigned buttons) { mouseButtons_ = buttons; }

private:
    SecureEventInput secure_ = SecureEventInput::off;
    ModifierFlags hardware_;
    bool decoupled_ = false;
    ScreenPoint mouse_;
    unsigned mouseButtons_ = 0;
};

}  // namespace orvane::events
