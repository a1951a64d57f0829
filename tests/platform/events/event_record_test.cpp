// Qt key events as event records in the other platform's numbers.
#include "platform/events/event_record.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace orvane::events {
namespace {

// Each row gives a Qt event and the record it must become. Fields that a row leaves out of its
// expected record keep their defaults, so an unexpected repeat flag or modifier is meant to show
// up as a difference.
TEST(EventRecord, ConvertsQtKeyEventsOnce) {
    struct Case {
        std::string name;
        QEvent::Type qtType;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool repeat;
        EventRecord expected;
    };
    // Neither the key nor the text alone decides the characters. Shift+W arrives with the text "W"
    // but must give "w", and Ctrl+3 has no text yet gives "3"; the comma key with a full-width
    // comma as its text must keep that text.
    const std::vector<Case> cases = {
        {"Super+W", QEvent::KeyPress, Qt::Key_W, Qt::MetaModifier, "w", false,
         {.type = EventType::keyDown, .modifierFlags = Modifier::command, .charactersIgnoringModifiers = u"w"}},
        {"Shift+W keeps the key's own letter", QEvent::KeyPress, Qt::Key_W, Qt::ShiftModifier, "W", false,
         {.type = EventType::keyDown, .modifierFlags = Modifier::shift, .charactersIgnoringModifiers = u"w"}},
        {"Ctrl+Alt+Space", QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier, "", true,
         {.type = EventType::keyDown,
          .modifierFlags = Modifier::control | Modifier::option,
          .charactersIgnoringModifiers = u" ",
          .isRepeat = true}},
        {"Ctrl+3", QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier, "", false,
         {.type = EventType::keyDown, .modifierFlags = Modifier::control, .charactersIgnoringModifiers = u"3"}},
        {"release", QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, "q", false,
         {.type = EventType::keyUp, .charactersIgnoringModifiers = u"q"}},
        // The window system reports the state before the press; Qt adds the key's own modifier.
        {"a modifier alone", QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, "", false,
         {.type = EventType::flagsChanged, .modifierFlags = Modifier::option}},
        {"other text", QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, "，", false,
         {.type = EventType::keyDown, .charactersIgnoringModifiers = u"，"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // This constructor sets no native scan code, so the conversion has just Qt's key,
        // modifiers and text to go on.
        const QKeyEvent event(row.qtType, row.key, row.modifiers, row.text, row.repeat);
        EXPECT_EQ(eventRecordFromQt(event), row.expected);
    }
}

TEST(EventRecord, KeepsOnlyTheDeviceIndependentFlagsForComparison) {
    // 0x100000 is the command bit, while 0x8 and 0x100 are device-dependent. The raw value
    // 0x100108 must shrink to 0x100000, or equal shortcuts would compare as different.
    const EventRecord record{.modifierFlags = ModifierFlags::fromRaw(0x100000 | 0x8 | 0x100)};
    EXPECT_EQ(record.deviceIndependentFlags(), ModifierFlags(Modifier::command));
}

}  // namespace
}  // namespace orvane::events
