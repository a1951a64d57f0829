// The forgot-password page's state: phone, code and new password, the code
// cooldown and the one guarded action. It closes with true once the service
// took the new password; it signs nobody in or out.
#pragma once

#include "app/ui/pages/auth_page_services.h"
#include "app/ui/pages/auth_text_field_model.h"
#include "app/ui/pages/guarded_action.h"
#include "app/ui/pages/sms_code_cooldown.h"
#include "app/ui/sheets/closing_view_model.h"
#include "base/lifetime_guard.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane::app::ui {

// Opened empty (never pre-filled) from the login and the account page; it
// validates nothing: the hint only warns, the service decides.
//
// Thread use: the GUI thread.
class AuthForgotPasswordPageModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the login and account pages")
    Q_PROPERTY(AuthTextFieldModel* phoneField READ phoneField CONSTANT)
    Q_PROPERTY(AuthTextFieldModel* codeField READ codeField CONSTANT)
    Q_PROPERTY(AuthTextFieldModel* newPasswordField READ newPasswordField CONSTANT)
    Q_PROPERTY(GuardedAction* action READ action CONSTANT)
    Q_PROPERTY(SmsCodeCooldown* cooldown READ cooldown CONSTANT)
    Q_PROPERTY(bool passwordHintWarns READ passwordHintWarns NOTIFY passwordHintWarnsChanged)
    Q_PROPERTY(QString heroMarkLabel READ heroMarkLabel CONSTANT)
    Q_PROPERTY(QString panelMarkLabel READ panelMarkLabel CONSTANT)

public:
    static constexpr const char* kSendPurpose = "reset-password";
    static constexpr const char* kPageIcon = "help_outline";

    // Uses the callbacks' sendCode and resetPassword.
    AuthForgotPasswordPageModel(AuthCallbacks callbacks, AuthPageServices services, QObject* parent = nullptr);

    AuthTextFieldModel* phoneField() const { return phone_.get(); }
    AuthTextFieldModel* codeField() const { return code_.get(); }
    AuthTextFieldModel* newPasswordField() const { return newPassword_.get(); }
    GuardedAction* action() { return &action_; }
    SmsCodeCooldown* cooldown() { return &cooldown_; }
    bool passwordHintWarns() const;
    QString heroMarkLabel() const;
    QString panelMarkLabel() const;

    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void back() { emit dismissRequested(); }

    QCoro::Task<> sendCodeNow();
    QCoro::Task<> submitNow();

signals:
    void passwordHintWarnsChanged();

private:
    GuardedAction::Action sendingCode();
    GuardedAction::Action resetting();

    AuthCallbacks callbacks_;
    AuthPageServices services_;
    std::unique_ptr<AuthTextFieldModel> phone_;
    std::unique_ptr<AuthTextFieldModel> code_;
    std::unique_ptr<AuthTextFieldModel> newPassword_;
    GuardedAction action_;
    SmsCodeCooldown cooldown_;
    base::LifetimeGuard lifetime_;  // last: answers arriving later touch nothing
};

}  // namespace orvane::app::ui
