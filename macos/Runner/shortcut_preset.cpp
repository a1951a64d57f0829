// Reading voice shortcuts from channel maps.
#include "macos/Runner/shortcut_preset.h"

#include "base/unicode_text.h"

#include <cmath>
#include <limits>

namespace orvane::host {
namespace {

constexpr std::int64_t kLargestUnsigned32 = std::numeric_limits<std::uint32_t>::max();

bool fitsUnsigned32(std::int64_t number) { return number >= 0 && number <= kLargestUnsigned32; }

std::string trimmedTextOr(const channels::ValueMap& map, std::string_view key, std::string_view fallback) {
    const std::string* text = map.get(key).asString();
    std::string trimmed = text != nullptr ? std::string(base::trimWhitespace(*text)) : std::string();
    return trimmed.empty() ? std::string(fallback) : trimmed;
}

}  // namespace

ShortcutPreset defaultShortcutPreset() {
    return {.id = "control_option_space",
            .label = "⌃⌥ Space",
            .triggerType = std::string(kKeyboardTrigger),
            .keyCode = 49,
            .mouseButton = -1,
            .modifiers = 6144};
}

std::optional<std::int64_t> integerValueOf(const channels::Value& value) {
    if (const auto integer = value.asInt64()) return integer;
    const auto real = value.asDouble();
    if (!real || !std::isfinite(*real)) return std::nullopt;
    const double truncated = std::trunc(*real);
    // 2^63 is exactly representable; anything from it on does not fit.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}

std::optional<ShortcutPreset> shortcutFromMap(const channels::ValueMap& map) {
    ShortcutPreset shortcut;
    const std::string* trigger = map.get("triggerType").asString();
    shortcut.triggerType = std::string(trigger != nullptr && *trigger == kMouseTrigger ? kMouseTrigger : kKeyboardTrigger);
    const auto keyCode = integerValueOf(map.get("keyCode"));
    shortcut.mouseButton = integerValueOf(map.get("mouseButton")).value_or(-1);
    const std::int64_t modifiers = integerValueOf(map.get("modifiers")).value_or(0);
    if (!fitsUnsigned32(modifiers)) return std::nullopt;
    if (shortcut.triggerType == kMouseTrigger) {
        if (shortcut.mouseButton < 2) return std::nullopt;
        shortcut.keyCode = keyCode && fitsUnsigned32(*keyCode) ? static_cast<std::uint32_t>(*keyCode) : 0;
    } else {
        if (!keyCode || !fitsUnsigned32(*keyCode)) return std::nullopt;
        shortcut.keyCode = static_cast<std::uint32_t>(*keyCode);
    }
    shortcut.modifiers = static_cast<std::uint32_t>(modifiers);
    shortcut.id = trimmedTextOr(map, "id", "custom");
    shortcut.label = trimmedTextOr(map, "label", "自定义快捷键");
    return shortcut;
}

channels::ValueMap shortcutToMap(const ShortcutPreset& shortcut) {
    return {{"id", shortcut.id},
            {"label", shortcut.label},
            {"triggerType", shortcut.triggerType},
            {"keyCode", static_cast<std::int64_t>(shortcut.keyCode)},
            {"mouseButton", shortcut.mouseButton},
            {"modifiers", static_cast<std::int64_t>(shortcut.modifiers)},
            {"registered", true}};
}

}  // namespace orvane::host
