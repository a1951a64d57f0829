// Modifier flags of key events and of the hardware state, with the masks the
// input method compares against.
#pragma once

#include <cstdint>

namespace orvane::events {

// One modifier, valued as its device-independent mask bit. On Linux:
// Control = Ctrl, Option = Alt, Command = Super.
enum class Modifier : std::uint64_t {
    capsLock = 0x10000,
    shift = 0x20000,
    control = 0x40000,
    option = 0x80000,
    command = 0x100000,
};

// A set of modifier bits. Holds whatever bits it was given (an event may carry
// device-dependent bits beside the five); limitedToKnown() keeps the five.
class ModifierFlags {
public:
    constexpr ModifierFlags() = default;
    constexpr ModifierFlags(Modifier modifier) : bits_(static_cast<std::uint64_t>(modifier)) {}
    static constexpr ModifierFlags fromRaw(std::uint64_t bits) {
        ModifierFlags flags;
        flags.bits_ = bits;
        return flags;
    }

    static constexpr std::uint64_t kKnownMask = 0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x100000;

    constexpr std::uint64_t raw() const { return bits_; }
    constexpr bool contains(Modifier modifier) const {
        return (bits_ & static_cast<std::uint64_t>(modifier)) != 0;
    }
    constexpr bool isEmpty() const { return bits_ == 0; }
    // Caps Lock, Shift, Control, Option and Command only.
    constexpr ModifierFlags limitedToKnown() const { return fromRaw(bits_ & kKnownMask); }

    constexpr ModifierFlags operator|(ModifierFlags other) const { return fromRaw(bits_ | other.bits_); }
    constexpr ModifierFlags operator&(ModifierFlags other) const { return fromRaw(bits_ & other.bits_); }
    constexpr ModifierFlags without(ModifierFlags other) const { return fromRaw(bits_ & ~other.bits_); }
    friend constexpr bool operator==(ModifierFlags, ModifierFlags) = default;

private:
    std::uint64_t bits_ = 0;
};

constexpr ModifierFlags operator|(Modifier a, Modifier b) { return ModifierFlags(a) | ModifierFlags(b); }

}  // namespace orvane::events
