// One keyboard or mouse event in the other platform's numbers: the form the
// host's shortcut and window code judge events in.
#pragma once

#include "platform/events/modifier_flags.h"

#include <cstdint>
#include <string>

class QKeyEvent;

namespace orvane::events {

// The system's event type numbers.
enum class EventType : int {
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    otherMouseDown = 25,
    otherMouseUp = 26,
};

// The device-independent part of an event's modifier flags.
inline constexpr std::uint64_t kDeviceIndependentFlagsMask = 0xFFFF0000;

struct EventRecord {
    EventType type = EventType::keyDown;
    std::uint16_t keyCode = 0;         // virtual key code (keys only)
    ModifierFlags modifierFlags;       // as the event carries them, device bits included
    std::u16string charactersIgnoringModifiers;
    bool isRepeat = false;
    std::int64_t buttonNumber = 0;     // other-mouse events only

    ModifierFlags deviceIndependentFlags() const {
        return ModifierFlags::fromRaw(modifierFlags.raw() & kDeviceIndependentFlagsMask);
    }

    friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

// The one conversion from Qt: Ctrl → Control, Alt → Option, Super → Command,
// Shift → Shift; the characters ignoring modifiers are the key's own
// character (a letter lower-case), not what the modifiers made of it. Key
// codes are left 0 until the shortcut watching maps them.
EventRecord eventRecordFromQt(const QKeyEvent& event);

}  // namespace orvane::events
