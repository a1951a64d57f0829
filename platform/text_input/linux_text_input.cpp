// The input method's own show request.
#include "platform/text_input/linux_text_input.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace orvane::text_input {

void LinuxTextInput::show() {
    if (QInputMethod* inputMethod = QGuiApplication::inputMethod()) inputMethod->show();
}

}  // namespace orvane::text_input
