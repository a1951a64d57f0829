// Qt's key and mouse events in the other platform's numbers.
#pragma once

#include "platform/events/event_record.h"

#include <cstdint>
#include <optional>

class QKeyEvent;
class QMouseEvent;

namespace orvane::events {

// The virtual key code of the key at this X11 key position (the native scan
// code, which also tells left from right modifiers); none for positions
// without one.
std::optional<std::uint16_t> macKeyCodeForScanCode(std::uint32_t scanCode);

// A key event as the host's shortcut watching judges it: key code by
// position, else by Qt key; modifier keys as modifier changes whose flags
// include the key while it is down; arrows, function and navigation keys
// carrying the function flag as they do on the other platform. None for keys
// without a code.
std::optional<EventRecord> shortcutEventFromQt(const QKeyEvent& event);

// A press or release of the middle or an extra button (numbered from 2);
// none for the left and right buttons and other mouse events.
std::optional<EventRecord> otherMouseEventFromQt(const QMouseEvent& event);

}  // namespace orvane::events
