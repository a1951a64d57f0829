// A voice shortcut as the host registers it, and how it is read from and
// written to the channel's shortcut map (platform/channels/shortcut_map.h).
#pragma once

#include "platform/channels/channel_contract.h"
#include "platform/channels/shortcut_map.h"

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

inline constexpr std::string_view kKeyboardTrigger = channels::ShortcutMap::kKeyboardTrigger;
inline constexpr std::string_view kMouseTrigger = channels::ShortcutMap::kMouseTrigger;

// Control+Option+Space.
ShortcutPreset defaultShortcutPreset();

// The host's reading of a shortcut map; nothing when it does not describe a
// usable shortcut. A keyboard map must carry its key code: without one there
// is no shortcut, because key code 0 is the A key and would swallow every "a"
// typed. A mouse map's key code plays no part in matching and is kept as 0
// when it is missing or unusable. Key codes and masks must fit 32 bits
// unsigned. Numbers may come as any number kind, read by their integer value;
// a number of another kind counts as missing. The id and label are trimmed,
// with "custom" and "自定义快捷键" for a missing or blank one.
std::optional<ShortcutPreset> shortcutFromMap(const channels::ShortcutMap& map);

// The shortcut as the host sends it: with its id in the status, without it
// in a capture's preview.
channels::ShortcutMap shortcutMapOf(const ShortcutPreset& shortcut);
channels::ShortcutMap previewMapOf(const ShortcutPreset& shortcut);

using channels::integerValueOf;

}  // namespace orvane::host
