// The platform's text-input requests a form field makes: asking for the
// on-screen keyboard ("TextInput.show").
#pragma once

namespace orvane::text_input {

// A request is a hint to the platform: it never fails and answers nothing;
// where no on-screen keyboard exists it does nothing.
//
// Thread use: the main thread.
class TextInput {
public:
    virtual ~TextInput() = default;

    // Asks the platform to show its on-screen keyboard for the focused field.
    virtual void show() = 0;
};

}  // namespace orvane::text_input
