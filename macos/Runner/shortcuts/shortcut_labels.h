// The human-readable labels of recorded shortcuts ("Ctrl + Option + Space",
// "右 Option", "Command + 鼠标中键").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::host {

// "Ctrl", "Option", "Shift", "Command", "Fn" for the flags present, in that
// order, joined by " + "; empty when none is.
std::string modifierLabel(std::uint64_t flags);
// modifiers + " + " + key, or the key alone when there are no modifiers.
std::string joinedShortcutLabel(std::string_view modifiers, std::string_view key);
// Named keys by code; else the characters trimmed and upper-cased; else "Key <code>".
std::string keyLabel(std::uint16_t keyCode, std::u16string_view characters);
// A modifier key alone, named by its side ("左 Ctrl"), after the other modifiers held.
std::string modifierKeyShortcutLabel(std::uint16_t keyCode, std::uint64_t flags);
// "鼠标中键" and the like, after the modifiers held.
std::string shortcutLabel(std::int64_t mouseButton, std::uint64_t flags);

}  // namespace orvane::host
