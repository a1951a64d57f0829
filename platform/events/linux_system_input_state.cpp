// Linux system input state through Qt.
#include "platform/events/linux_system_input_state.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/events/qt_modifiers.h"

namespace orvane::events {

bool LinuxSystemInputState::isSecureEventInputEnabled() const { return false; }

ModifierFlags LinuxSystemInputState::hardwareModifiers() const {
    // Queries the present state instead of the one left by the last delivered event.
    return modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers());
}

ScreenPoint LinuxSystemInputState::mouseLocation() const {
    const QPoint position = QCursor::pos();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Qt's y grows downwards; the subtraction makes it grow upwards: height 1080 and y 100 give
    // 980. Without a primary screen y is simply negated.
    const double height = primary != nullptr ? primary->geometry().height() : 0;
    return {static_cast<double>(position.x()), height - static_cast<double>(position.y())};
}

unsigned LinuxSystemInputState::pressedMouseButtons() const {
    // Qt's button bits pass unchanged: left (1) with middle (4) gives 5.
    return static_cast<unsigned>(QGuiApplication::mouseButtons().toInt());
}

}  // namespace orvane::events
