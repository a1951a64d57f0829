// What the input method asks the system about the keyboard outside of events.
#pragma once

#include "platform/events/modifier_flags.h"

namespace orvane::events {

// A point in screen points, origin at the bottom left of the primary screen, y upward.
struct ScreenPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Threads: main thread only (the Linux form asks Qt's GUI application).
class SystemInputState {
public:
    virtual ~SystemInputState() = default;

    // True while some application protects typed text (a password field):
    // the input method must then keep key codes out of its traces.
    virtual bool isSecureEventInputEnabled() const = 0;

    // The modifiers held down right now on the combined session, whatever
    // the events said.
    virtual ModifierFlags hardwareModifiers() const = 0;

    // Where the mouse pointer is.
    virtual ScreenPoint mouseLocation() const = 0;
    // The mouse buttons held down right now, one bit per button (0: none).
    virtual unsigned pressedMouseButtons() const = 0;
};

}  // namespace orvane::events
