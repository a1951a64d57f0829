// The modifiers that make a key a command rather than typing.
#pragma once

#include "platform/events/modifier_flags.h"

namespace orvane::ime {

// Control, Option or Command.
inline bool hasCommandModifier(events::ModifierFlags flags) {
    using events::Modifier;
    return flags.contains(Modifier::control) || flags.contains(Modifier::option) || flags.contains(Modifier::command);
}

}  // namespace orvane::ime
