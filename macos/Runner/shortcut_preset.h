// A voice shortcut as the host registers it, and how it is read from a
// channel map.
#pragma once

#include "platform/channels/value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvane::host {

struct ShortcutPreset {
    std::string id;
    std::string label;
    std::string triggerType;  // "keyboard" or "mouse"
    std::uint32_t keyCode = 0;
    std::int64_t mouseButton = -1;
    std::uint32_t modifiers = 0;  // shortcut modifier mask

    friend bool operator==(const ShortcutPreset&, const ShortcutPreset&) = default;
};

inline constexpr std::string_view kKeyboardTrigger = "keyboard";
inline constexpr std::string_view kMouseTrigger = "mouse";

// Control+Option+Space.
ShortcutPreset defaultShortcutPreset();

// Reads a shortcut map; nothing when it does not describe a usable shortcut.
// A keyboard map must carry its key code: without one there is no shortcut,
// because key code 0 is the A key and would swallow every "a" typed. A mouse
// map's key code plays no part in matching and is kept as 0 when it is
// missing or unusable. Numbers may come as any number kind, read by their
// integer value.
std::optional<ShortcutPreset> shortcutFromMap(const channels::ValueMap& map);

// The map the status answer lists for one shortcut.
channels::ValueMap shortcutToMap(const ShortcutPreset& shortcut);

// A channel number's integer value: integers as they are, floating-point
// numbers truncated toward zero; nothing for other kinds and non-finite or
// out-of-range numbers.
std::optional<std::int64_t> integerValueOf(const channels::Value& value);

}  // namespace orvane::host
