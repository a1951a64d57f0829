// Qt's keyboard modifiers as the input method's modifier flags.
#pragma once

#include <Qt>

#include "platform/events/modifier_flags.h"

namespace orvane::events {

// Ctrl → Control, Alt → Option, Super (Qt::MetaModifier on Linux) → Command,
// Shift → Shift. Keypad and group-switch bits are dropped.
ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);

}  // namespace orvane::events
