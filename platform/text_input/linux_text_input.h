// Keyboard requests on a Linux desktop: handed to the application's input
// method.
#pragma once

#include "platform/text_input/text_input.h"

namespace orvane::text_input {

// Calls QGuiApplication::inputMethod()->show(). Without an on-screen
// keyboard (the usual desktop) the input method ignores it. Needs a
// QGuiApplication.
class LinuxTextInput final : public TextInput {
public:
    void show() override;
};

}  // namespace orvane::text_input
