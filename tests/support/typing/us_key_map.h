// Key events as a US keyboard sends them.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input_method_kit/key_event.h"

namespace orvane::testing::typing {

// Keys without a printable character of their own.
enum class Key {
    returnKey,    // 36, "\r"
    tab,          // 48, "\t"
    space,        // 49, " "
    deleteKey,    // 51, U+007F
    escape,       // 53, U+001B
    keypadEnter,  // 76, U+0003
    left,         // 123, U+F702
    right,        // 124, U+F703
    down,         // 125, U+F701
    up,           // 126, U+F700
    forwardDelete,  // 117, U+F728
    home,         // 115, U+F729
    end,          // 119, U+F72B
    pageUp,       // 116, U+F72C
    pageDown,     // 121, U+F72D
    shift,        // 56 (flagsChanged)
    rightShift,   // 60 (flagsChanged)
    control,      // 59 (flagsChanged)
    option,       // 58 (flagsChanged)
    command,      // 55 (flagsChanged)
    capsLock,     // 57 (flagsChanged)
};

std::uint16_t keyCodeOf(Key key);

// The key-down event of a special key.
imk::KeyEvent keyDown(Key key, events::ModifierFlags modifiers = {});

// The key-down event that types `character` (printable ASCII) on a US
// layout: its key code, Shift for upper case and shifted symbols, the
// character itself; nothing for a character the layout has no key for.
std::optional<imk::KeyEvent> keyDownTyping(char character, events::ModifierFlags extraModifiers = {});

// A flagsChanged event: `key` was pressed or released, `modifiers` is the new state.
imk::KeyEvent flagsChanged(Key key, events::ModifierFlags modifiers);

}  // namespace orvane::testing::typing
