// The US layout's key codes and characters.
#include "tests/support/typing/us_key_map.h"

#include <string_view>

#include "platform/events/us_key_codes.h"

namespace orvane::testing::typing {
namespace {

// Turns named special keys and printable ASCII characters into the key events a US keyboard sends.
// Special keys take their code and character from one table, which both keyDown and flagsChanged
// search, while typed characters get their code and Shift state from events::usKeyTyping. Nothing
// here keeps state between calls, so a test passes the modifiers it wants held with each event.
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

// Linear search by key. A Key added to the enum without a row here would silently act as Return,
// code 36.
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
    // Modifier keys have character 0 and leave the string empty, rather than holding one NUL unit.
    if (entry.character != 0) event.characters = std::u16string(1, entry.character);
    return event;
}

std::optional<imk::KeyEvent> keyDownTyping(char character, events::ModifierFlags extraModifiers) {
    const std::optional<events::TypedKey> key = events::usKeyTyping(character);
    if (!key) return std::nullopt;
    events::ModifierFlags modifiers = extraModifiers;
    // Shift joins the caller's modifiers: 'A' with Command held yields Command and Shift, and the
    // characters stay "A".
    if (key->shifted) modifiers = modifiers | events::Modifier::shift;
    return imk::KeyEvent{imk::EventType::keyDown, key->code, modifiers,
                         std::u16string(1, static_cast<char16_t>(character))};
}

imk::KeyEvent flagsChanged(Key key, events::ModifierFlags modifiers) {
    return imk::KeyEvent{imk::EventType::flagsChanged, special(key).code, modifiers, {}};
}

}  // namespace orvane::testing::typing
