// Writing and reading the shortcut map.
#include "platform/channels/shortcut_map.h"

#include <limits>

namespace orvane::channels {
namespace {

using Presence = MapReader::Presence;

// The same keys that decode reads through shortcutNumber; a numeric field added there must be
// listed here for hasNumberProblem to see it.
constexpr std::string_view kNumberKeys[] = {"keyCode", "mouseButton", "modifiers"};

// Both 32-bit limits count as fitting: 2147483647 becomes an int32, 2147483648 stays an int64.
Value narrowestInteger(std::int64_t number) {
    if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
        return Value(static_cast<std::int32_t>(number));
    return Value(number);
}

// An integer as it is; a real by its integer value, with a problem; else none.
std::optional<std::int64_t> shortcutNumber(MapReader& reader, std::string_view key) {
    const Value& value = reader.any(key, Presence::optional);
    // A null value means no number and is not reported as a problem.
    if (value.isNull()) return std::nullopt;
    if (const auto integer = value.asInt64()) return integer;
    reader.addProblem(key, "is " + std::string(kindName(value.kind())) + ", not integer");
    // The problem is already recorded here, so a real still gives its integer value while a
    // string, for example, gives none.
    return value.asDouble() ? integerValueOf(value) : std::nullopt;
}

}  // namespace

bool ShortcutMap::hasNumberProblem(const Decoded<ShortcutMap>& read) {
    for (const std::string_view key : kNumberKeys)
        if (read.hasProblemAt(key)) return true;
    return false;
}

// The layouts differ in three ways: registration narrows integers while host keeps them 64-bit,
// only registration writes preset, and label is set before triggerType for host but last for
// registration. Empty optionals are left out of the map, not written as null.
ValueMap ShortcutMap::encodeMap(Layout layout) const {
    const auto number = [layout](std::int64_t value) {
        return layout == Layout::registration ? narrowestInteger(value) : Value(value);
    };
    ValueMap map;
    if (id) map.set("id", *id);
    if (layout == Layout::registration && preset) map.set("preset", *preset);
    if (layout == Layout::host && label) map.set("label", *label);
    map.set("triggerType", triggerType);
    if (keyCode) map.set("keyCode", number(*keyCode));
    if (mouseButton) map.set("mouseButton", number(*mouseButton));
    if (modifiers) map.set("modifiers", number(*modifiers));
    if (layout == Layout::registration && label) map.set("label", *label);
    return map;
}

Decoded<ShortcutMap> ShortcutMap::decode(const Value& value) {
    MapReader reader(value);
    ShortcutMap read;
    if (const std::string* id = reader.text("id", Presence::optional)) read.id = *id;
    if (const std::string* preset = reader.text("preset", Presence::optional)) read.preset = *preset;
    if (const std::string* label = reader.text("label", Presence::optional)) read.label = *label;
    const std::string* trigger = reader.text("triggerType", Presence::optional);
    // Anything but the exact mouse trigger, including a missing or unknown text, reads as
    // keyboard, and an unknown text adds no problem here.
    read.triggerType = std::string(trigger != nullptr && *trigger == kMouseTrigger ? kMouseTrigger : kKeyboardTrigger);
    read.keyCode = shortcutNumber(reader, "keyCode");
    read.mouseButton = shortcutNumber(reader, "mouseButton");
    read.modifiers = shortcutNumber(reader, "modifiers");
    // Problems are taken after all the reads so that each can contribute; the value is returned
    // along with them, even when there are some.
    return {std::move(read), reader.takeProblems()};
}

}  // namespace orvane::channels
