// Making the pages' fields.
#include "app/ui/pages/auth_page_services.h"

#include "app/ui/pages/auth_rules.h"

namespace orvane::app::ui {

// Builds the pages' text fields, wiring each to the window's scheduler and keyboard, and supplies
// the options for phone fields.
std::unique_ptr<AuthTextFieldModel> makeAuthField(const AuthPageServices& services,
                                                  AuthTextFieldModel::Options options) {
    // The lambda keeps this pointer instead of `services`, a reference that may not outlast the
    // call; the text input outlives every page.
    text_input::TextInput* input = &services.textInput;
    return std::make_unique<AuthTextFieldModel>(std::move(options), services.navigator.scheduler(),
                                                [input] { input->show(); });
}

AuthTextFieldModel::Options phoneFieldOptions() {
    return {.masking = AuthTextFieldModel::Masking::plain,
            .keyboard = AuthTextFieldModel::Keyboard::phone,
            .inputRule = filterPhoneEdit};
}

}  // namespace orvane::app::ui
