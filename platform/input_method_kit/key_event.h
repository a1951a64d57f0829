// A key event as the framework hands it to an input controller.
#pragma once

#include <cstdint>
#include <string>

#include "platform/events/modifier_flags.h"

namespace orvane::imk {

// The framework's event type numbers.
enum class EventType : int {
    keyDown = 10,
    flagsChanged = 12,
};

// A mask of event types, as `recognizedEvents` answers it: bit n for type n.
using EventMask = std::uint64_t;
constexpr EventMask maskOf(EventType type) { return EventMask{1} << static_cast<int>(type); }

struct KeyEvent {
    EventType type = EventType::keyDown;
    std::uint16_t keyCode = 0;         // macOS virtual key code
    events::ModifierFlags modifierFlags;
    std::u16string characters;         // empty for flagsChanged

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace orvane::imk
