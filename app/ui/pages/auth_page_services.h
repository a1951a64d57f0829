// What the sign-in pages are handed: the controller's callbacks, and the
// window's services they open dialogs, pages and keyboards with.
#pragma once

#include "app/ui/navigator.h"
#include "app/ui/pages/auth_text_field_model.h"
#include "app/ui/pages/legal_page_opener.h"
#include "app/ui/platform_profile.h"
#include "platform/text_input/text_input.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane::app {
class HuaweiLoginService;
}

namespace orvane::app::ui {

// The controller's account operations as the pages call them. A failure of
// the service is thrown to the page, which shows its cleaned text; callbacks
// a page has no use for may be left empty.
struct AuthCallbacks {
    // Answers the code a development service hands back, or none.
    std::function<QCoro::Task<std::optional<std::string>>(std::string phone, std::string purpose)> sendCode;
    std::function<QCoro::Task<>(std::string phone, std::string code, std::string newPassword)> resetPassword;
    std::function<QCoro::Task<>(std::string username, std::string password)> passwordLogin;
    std::function<QCoro::Task<>(std::string phone, std::string code, std::string password)> verificationLogin;
    std::function<QCoro::Task<>(std::string credential)> huaweiQuickLogin;
    std::function<QCoro::Task<std::string>()> loadLastHuaweiPhone;
    // Each answers whether the account was signed out.
    std::function<QCoro::Task<bool>()> logout;
    std::function<QCoro::Task<bool>(std::string code)> deactivateAccount;
};

// The window's services. All of them outlive every page (they live as long
// as the window's root); the Huawei service may be absent.
struct AuthPageServices {
    Navigator& navigator;
    LegalPageOpener& legalPages;
    text_input::TextInput& textInput;
    HuaweiLoginService* huaweiLogin = nullptr;
    PlatformProfile profile;
};

// A field of a page, asking for the keyboard through the services' text input.
std::unique_ptr<AuthTextFieldModel> makeAuthField(const AuthPageServices& services,
                                                  AuthTextFieldModel::Options options);

// The options of a phone field: the phone keyboard, digits only, at most 11.
AuthTextFieldModel::Options phoneFieldOptions();

}  // namespace orvane::app::ui
