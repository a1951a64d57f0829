// Mapping Qt's modifier bits onto the input method's masks.
#include "platform/events/qt_modifiers.h"

namespace orvane::events {

ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers) {
    ModifierFlags flags;
    if (modifiers.testFlag(Qt::ShiftModifier)) flags = flags | Modifier::shift;
    if (modifiers.testFlag(Qt::ControlModifier)) flags = flags | Modifier::control;
    if (modifiers.testFlag(Qt::AltModifier)) flags = flags | Modifier::option;
    if (modifiers.testFlag(Qt::MetaModifier)) flags = flags | Modifier::command;
    return flags;
}

}  // namespace orvane::events
