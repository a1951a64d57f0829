// Typing a script into a widget the way the window system delivers keys.
#pragma once

#include <QEvent>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <vector>

#include "tools/ime-demo/demo_script.h"
#include "tools/ime-demo/scripted_system_input_state.h"

namespace orvane::tools {

// One event per step: a character or a named key is pressed; Shift goes down
// on one step and up on the next, with the system input state showing it
// held in between, so a scripted tap lasts one step as a real one lasts a
// moment. Main thread only; the widget and the state must outlive the
// keyboard.
class ScriptKeyboard {
public:
    ScriptKeyboard(QWidget& target, ScriptedSystemInputState& systemInput, std::vector<ScriptKey> script);

    // Sends the script's next event; false once the whole script was sent.
    bool step();
    // Presses a key now, outside the script; Shift is tapped at once.
    void press(const ScriptKey& key);

private:
    void pressShift();
    void releaseShift();
    void send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {});

    QWidget& target_;
    ScriptedSystemInputState& systemInput_;
    std::vector<ScriptKey> script_;
    std::size_t next_ = 0;
    bool shiftHeld_ = false;  // pressed by the last step, released by the next
};

}  // namespace orvane::tools
