// How event modifier flags become a shortcut's modifier mask, and which
// modifier each modifier key sets; shared by the shortcut matching and the
// capture of a new shortcut.
#pragma once

#include <cstdint>
#include <optional>

namespace orvane::host {

// Event modifier flags.
inline constexpr std::uint64_t kCommandFlag = 0x100000;
inline constexpr std::uint64_t kShiftFlag = 0x20000;
inline constexpr std::uint64_t kOptionFlag = 0x80000;
inline constexpr std::uint64_t kControlFlag = 0x40000;
inline constexpr std::uint64_t kFunctionFlag = 0x800000;

// Shortcut modifier mask bits.
inline constexpr std::uint32_t kCommandMask = 0x100;
inline constexpr std::uint32_t kShiftMask = 0x200;
inline constexpr std::uint32_t kOptionMask = 0x800;
inline constexpr std::uint32_t kControlMask = 0x1000;
inline constexpr std::uint32_t kFunctionMask = 0x1000000;

inline constexpr std::uint16_t kFunctionKeyCode = 63;
inline constexpr std::uint16_t kEscapeKeyCode = 53;

// Folds the five modifiers into the mask; Caps Lock, keypad and help are ignored.
constexpr std::uint32_t carbonModifiers(std::uint64_t flags) {
    std::uint32_t mask = 0;
    if ((flags & kCommandFlag) != 0) mask |= kCommandMask;
    if ((flags & kShiftFlag) != 0) mask |= kShiftMask;
    if ((flags & kOptionFlag) != 0) mask |= kOptionMask;
    if ((flags & kControlFlag) != 0) mask |= kControlMask;
    if ((flags & kFunctionFlag) != 0) mask |= kFunctionMask;
    return mask;
}

// The flag a modifier key sets (left and right alike); none for every other
// key, Caps Lock included.
constexpr std::optional<std::uint64_t> modifierFlag(std::uint16_t keyCode) {
    switch (keyCode) {
    case 54:
    case 55:
        return kCommandFlag;
    case 56:
    case 60:
        return kShiftFlag;
    case 58:
    case 61:
        return kOptionFlag;
    case 59:
    case 62:
        return kControlFlag;
    case kFunctionKeyCode:
        return kFunctionFlag;
    default:
        return std::nullopt;
    }
}

}  // namespace orvane::host
