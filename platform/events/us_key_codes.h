// The one table of macOS virtual key codes for a US layout: which key types
// a character, and which key a Qt key is.
#pragma once

#include <cstdint>
#include <optional>

namespace orvane::events {

struct TypedKey {
    std::uint16_t code;
    bool shifted;  // the character is the key's shifted one
};

// The key that types printable ASCII `character`; none for others.
std::optional<TypedKey> usKeyTyping(char character);

// A key with no printable character of its own (Return, arrows, Delete,
// modifiers...): its code and the character macOS reports (0: none).
struct SpecialKeyCode {
    std::uint16_t code;
    char16_t character;
};

// The macOS key for Qt's key number `qtKey` (Qt::Key); none for keys that
// type characters or that the input method never sees.
std::optional<SpecialKeyCode> macKeyForQtKey(int qtKey);

}  // namespace orvane::events
