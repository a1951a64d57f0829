// The system input state on Linux: no secure input, Qt's queried modifiers.
#pragma once

#include "platform/events/system_input_state.h"

namespace orvane::events {

// Linux has no system-wide secure input switch: always off. The hardware
// modifiers are QGuiApplication::queryKeyboardModifiers() mapped by
// modifierFlagsFromQt (Caps Lock is not among them: Qt does not report it).
// Needs a QGuiApplication.
class LinuxSystemInputState final : public SystemInputState {
public:
    bool isSecureEventInputEnabled() const override;
    ModifierFlags hardwareModifiers() const override;
    // QCursor::pos, flipped with the primary screen's height.
    ScreenPoint mouseLocation() const override;
    // Qt knows only the buttons pressed over this program's own windows.
    unsigned pressedMouseButtons() const override;
};

}  // namespace orvane::events
