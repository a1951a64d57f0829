// The script's keys as key events, a Shift tap held for one step.
#include "tools/ime-demo/script_keyboard.h"

#include <QApplication>
#include <QKeyEvent>

#include <utility>
#include <variant>

namespace orvane::tools {
namespace {

bool isShift(const ScriptKey& key) {
    const Qt::Key* named = std::get_if<Qt::Key>(&key.key);
    return named != nullptr && *named == Qt::Key_Shift;
}

}  // namespace

ScriptKeyboard::ScriptKeyboard(QWidget& target, ScriptedSystemInputState& systemInput, std::vector<ScriptKey> script)
    : target_(target), systemInput_(systemInput), script_(std::move(script)) {}

bool ScriptKeyboard::step() {
    if (shiftHeld_) {
        releaseShift();
        return true;
    }
    if (next_ >= script_.size()) return false;
    const ScriptKey& key = script_[next_++];
    if (isShift(key)) {
        pressShift();
    } else {
        press(key);
    }
    return true;
}

void ScriptKeyboard::press(const ScriptKey& key) {
    if (const char* c = std::get_if<char>(&key.key)) {
        const bool upper = *c >= 'A' && *c <= 'Z';
        send(QEvent::KeyPress, Qt::Key(0), upper ? Qt::ShiftModifier : Qt::NoModifier, QString(QChar(*c)));
        return;
    }
    if (isShift(key)) {
        pressShift();
        releaseShift();
        return;
    }
    const Qt::Key named = std::get<Qt::Key>(key.key);
    send(QEvent::KeyPress, named, Qt::NoModifier, named == Qt::Key_Space ? QStringLiteral(" ") : QString());
}

// The window system's event for a modifier key carries the state before it,
// and Qt reports that key's own flag flipped (the state after it): a press
// of Shift reads as Shift held, its release as Shift up. Whoever reads the
// hardware state meanwhile sees what a real keyboard shows.
void ScriptKeyboard::pressShift() {
    shiftHeld_ = true;
    systemInput_.hold(events::Modifier::shift);
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
}

void ScriptKeyboard::releaseShift() {
    shiftHeld_ = false;
    systemInput_.release(events::Modifier::shift);
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
}

void ScriptKeyboard::send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(&target_, &event);
}

}  // namespace orvane::tools
