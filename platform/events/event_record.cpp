// Qt key events as event records.
#include "platform/events/event_record.h"

#include "platform/events/qt_modifiers.h"

#include <QKeyEvent>

namespace orvane::events {
namespace {

// Letters and digits by their key, so Ctrl or Super cannot turn them into
// control characters; other keys by the text Qt gives.
std::u16string keyCharacters(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::u16string(1, static_cast<char16_t>(u'a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return std::u16string(1, static_cast<char16_t>(u'0' + (key - Qt::Key_0)));
    if (key == Qt::Key_Space) return u" ";
    return event.text().toStdU16String();
}

EventType typeOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return EventType::flagsChanged;
    default:
        return event.type() == QEvent::KeyRelease ? EventType::keyUp : EventType::keyDown;
    }
}

}  // namespace

EventRecord eventRecordFromQt(const QKeyEvent& event) {
    EventRecord record;
    record.type = typeOf(event);
    record.modifierFlags = modifierFlagsFromQt(event.modifiers());
    record.charactersIgnoringModifiers = record.type == EventType::flagsChanged ? u"" : keyCharacters(event);
    record.isRepeat = event.isAutoRepeat();
    return record;
}

}  // namespace orvane::events
