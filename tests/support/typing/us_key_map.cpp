// The US layout's key codes and characters.
#include "tests/support/typing/us_key_map.h"

#include <string_view>

namespace orvane::testing::typing {
namespace {

struct SpecialKey {
    Key key;
    std::uint16_t code;
    char16_t character;  // 0: a modifier key, no character
};

constexpr SpecialKey kSpecialKeys[] = {
    {Key::returnKey, 36, u'\r'},      {Key::tab, 48, u'\t'},          {Key::space, 49, u' '},
    {Key::deleteKey, 51, 0x7F},       {Key::escape, 53, 0x1B},        {Key::keypadEnter, 76, 0x03},
    {Key::left, 123, 0xF702},         {Key::right, 124, 0xF703},      {Key::down, 125, 0xF701},
    {Key::up, 126, 0xF700},           {Key::forwardDelete, 117, 0xF728}, {Key::home, 115, 0xF729},
    {Key::end, 119, 0xF72B},          {Key::pageUp, 116, 0xF72C},     {Key::pageDown, 121, 0xF72D},
    {Key::shift, 56, 0},              {Key::rightShift, 60, 0},       {Key::control, 59, 0},
    {Key::option, 58, 0},             {Key::command, 55, 0},          {Key::capsLock, 57, 0},
};

// Key code of each printable character, unshifted and shifted rows.
struct TypedKey {
    std::uint16_t code;
    char plain;
    char shifted;
};

constexpr TypedKey kTypedKeys[] = {
    {0, 'a', 'A'},   {1, 's', 'S'},   {2, 'd', 'D'},   {3, 'f', 'F'},   {4, 'h', 'H'},   {5, 'g', 'G'},
    {6, 'z', 'Z'},   {7, 'x', 'X'},   {8, 'c', 'C'},   {9, 'v', 'V'},   {11, 'b', 'B'},  {12, 'q', 'Q'},
    {13, 'w', 'W'},  {14, 'e', 'E'},  {15, 'r', 'R'},  {16, 'y', 'Y'},  {17, 't', 'T'},  {18, '1', '!'},
    {19, '2', '@'},  {20, '3', '#'},  {21, '4', '$'},  {22, '6', '^'},  {23, '5', '%'},  {24, '=', '+'},
    {25, '9', '('},  {26, '7', '&'},  {27, '-', '_'},  {28, '8', '*'},  {29, '0', ')'},  {30, ']', '}'},
    {31, 'o', 'O'},  {32, 'u', 'U'},  {33, '[', '{'},  {34, 'i', 'I'},  {35, 'p', 'P'},  {37, 'l', 'L'},
    {38, 'j', 'J'},  {39, '\'', '"'}, {40, 'k', 'K'},  {41, ';', ':'},  {42, '\\', '|'}, {43, ',', '<'},
    {44, '/', '?'},  {45, 'n', 'N'},  {46, 'm', 'M'},  {47, '.', '>'},  {49, ' ', ' '},  {50, '`', '~'},
};

const SpecialKey& special(Key key) {
    for (const auto& entry : kSpecialKeys) {
        if (entry.key == key) return entry;
    }
    return kSpecialKeys[0];  // every Key is in the table
}

}  // namespace

std::uint16_t keyCodeOf(Key key) { return special(key).code; }

imk::KeyEvent keyDown(Key key, events::ModifierFlags modifiers) {
    const SpecialKey& entry = special(key);
    imk::KeyEvent event{imk::EventType::keyDown, entry.code, modifiers, {}};
    if (entry.character != 0) event.characters = std::u16string(1, entry.character);
    return event;
}

std::optional<imk::KeyEvent> keyDownTyping(char character, events::ModifierFlags extraModifiers) {
    for (const auto& entry : kTypedKeys) {
        const bool plain = entry.plain == character;
        if (!plain && entry.shifted != character) continue;
        events::ModifierFlags modifiers = extraModifiers;
        if (!plain) modifiers = modifiers | events::Modifier::shift;
        return imk::KeyEvent{imk::EventType::keyDown, entry.code, modifiers,
                             std::u16string(1, static_cast<char16_t>(character))};
    }
    return std::nullopt;
}

imk::KeyEvent flagsChanged(Key key, events::ModifierFlags modifiers) {
    return imk::KeyEvent{imk::EventType::flagsChanged, special(key).code, modifiers, {}};
}

}  // namespace orvane::testing::typing
