// Reading voice shortcuts from the channel's shortcut map, and writing them.
#include "macos/Runner/shortcut_preset.h"

#include "base/unicode_text.h"

#include <limits>

namespace orvane::host {
namespace {

// Converts between the channel's shortcut map and the host's preset. Reading checks the 64-bit
// numbers before narrowing them and returns nothing at the first one that makes the shortcut
// unusable. Writing has one base, the preview map, to which the full map adds the id.
constexpr std::int64_t kLargestUnsigned32 = std::numeric_limits<std::uint32_t>::max();

// Both bounds matter: cast unchecked, -1 would become 4294967295 and 4294967296 would become 0.
bool fitsUnsigned32(std::int64_t number) { return number >= 0 && number <= kLargestUnsigned32; }

// Missing, empty and blank text all end as an empty string and take the fallback.
std::string trimmedTextOr(const std::optional<std::string>& text, std::string_view fallback) {
    std::string trimmed = text ? std::string(base::trimWhitespace(*text)) : std::string();
    return trimmed.empty() ? std::string(fallback) : trimmed;
}

}  // namespace

ShortcutPreset defaultShortcutPreset() {
    // The mask 6144 is 4096 for Control plus 2048 for Option, in Carbon's modifier bits.
    return {.id = "control_option_space",
            .label = "⌃⌥ Space",
            .triggerType = std::string(kKeyboardTrigger),
            .keyCode = 49,
            .mouseButton = -1,
            .modifiers = 6144};
}

std::optional<ShortcutPreset> shortcutFromMap(const channels::ShortcutMap& map) {
    ShortcutPreset shortcut;
    shortcut.triggerType = map.triggerType;
    shortcut.mouseButton = map.mouseButton.value_or(-1);
    const std::int64_t modifiers = map.modifiers.value_or(0);
    // Checked before the branch, so a bad mask rejects keyboard and mouse maps alike; a missing
    // mask counts as 0 and passes.
    if (!fitsUnsigned32(modifiers)) return std::nullopt;
    if (map.isMouse()) {
        // Buttons 0 and 1 are the ordinary left and right clicks. A missing button was read as -1
        // and is refused here too.
        if (shortcut.mouseButton < 2) return std::nullopt;
        shortcut.keyCode = map.keyCode && fitsUnsigned32(*map.keyCode) ? static_cast<std::uint32_t>(*map.keyCode) : 0;
    } else {
        if (!map.keyCode || !fitsUnsigned32(*map.keyCode)) return std::nullopt;
        shortcut.keyCode = static_cast<std::uint32_t>(*map.keyCode);
    }
    shortcut.modifiers = static_cast<std::uint32_t>(modifiers);
    shortcut.id = trimmedTextOr(map.id, "custom");
    shortcut.label = trimmedTextOr(map.label, "自定义快捷键");
    return shortcut;
}

channels::ShortcutMap shortcutMapOf(const ShortcutPreset& shortcut) {
    channels::ShortcutMap map = previewMapOf(shortcut);
    map.id = shortcut.id;
    return map;
}

channels::ShortcutMap previewMapOf(const ShortcutPreset& shortcut) {
    return {.label = shortcut.label,
            .triggerType = shortcut.triggerType,
            .keyCode = shortcut.keyCode,
            .mouseButton = shortcut.mouseButton,
            .modifiers = shortcut.modifiers};
}

}  // namespace orvane::host
