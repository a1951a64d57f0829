// Linux system input state through Qt.
#include "platform/events/linux_system_input_state.h"

#include <QGuiApplication>

#include "platform/events/qt_modifiers.h"

namespace orvane::events {

bool LinuxSystemInputState::isSecureEventInputEnabled() const { return false; }

ModifierFlags LinuxSystemInputState::hardwareModifiers() const {
    return modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers());
}

unsigned LinuxSystemInputState::pressedMouseButtons() const {
    return static_cast<unsigned>(QGuiApplication::mouseButtons().toInt());
}

}  // namespace orvane::events
