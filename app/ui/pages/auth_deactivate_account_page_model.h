// The account deactivation page's state: the bound phone, the SMS code with
// its send button and cooldown, and the one message; deactivating asks in a
// confirmation dialog first.
#pragma once

#include "app/ui/navigator.h"
#include "app/ui/pages/auth_account_callbacks.h"
#include "app/ui/pages/auth_text_field_model.h"
#include "app/ui/pages/guarded_action.h"
#include "app/ui/pages/sms_code_cooldown.h"
#include "base/lifetime_guard.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

inline constexpr const char* kDeactivateAccountPurpose = "deactivate-account";

// What the page needs besides the account operations.
struct AuthFormServices {
    Navigator& navigator;
    base::Scheduler& scheduler;
    AuthTextFieldModel::KeyboardRequest requestKeyboard;
};

// A send and a deactivation never overlap (the guarded action's busy flag).
// The page starts empty without a cooldown; it closes with true after a
// deactivation and with none when the user goes back. Results that arrive
// after it closed change nothing; its cooldown goes with it.
//
// Thread use: the GUI thread.
class AuthDeactivateAccountPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the account page")
    Q_PROPERTY(QString phoneValue READ phoneValue CONSTANT)
    Q_PROPERTY(AuthTextFieldModel* codeField READ codeField CONSTANT)
    Q_PROPERTY(GuardedAction* guard READ guard CONSTANT)
    Q_PROPERTY(QString sendButtonLabel READ sendButtonLabel NOTIFY sendButtonChanged)
    Q_PROPERTY(bool sendButtonEnabled READ sendButtonEnabled NOTIFY sendButtonChanged)

public:
    AuthDeactivateAccountPageModel(QString phone, AuthAccountCallbacks callbacks, AuthFormServices services,
                                   QObject* parent = nullptr);
    ~AuthDeactivateAccountPageModel() override;

    QString phoneValue() const;
    AuthTextFieldModel* codeField() { return &codeField_; }
    GuardedAction* guard() { return &guard_; }
    QString sendButtonLabel() const;
    bool sendButtonEnabled() const;

    // "发送验证码": asks for a code for the bound phone as handed over.
    Q_INVOKABLE void sendCode();
    // "注销账号": a blank code is refused here; otherwise the confirmation,
    // then the deactivation.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void goBack() { emit closeRequested(false); }

    QCoro::Task<> sendCodeNow();
    QCoro::Task<> submitNow();

signals:
    void sendButtonChanged();
    // True after a deactivation; false when the user went back (the route closes with none).
    void closeRequested(bool deactivated);

private:
    QCoro::Task<bool> confirmDeactivation();

    QString phone_;
    AuthAccountCallbacks callbacks_;
    AuthFormServices services_;
    AuthTextFieldModel codeField_;
    SmsCodeCooldown cooldown_;
    GuardedAction guard_;
    base::LifetimeGuard lifetime_;  // last: dead before the members above go
};

// Pushes the deactivation page; answers true once the account was
// deactivated, false when the page closed otherwise.
QCoro::Task<bool> openAuthDeactivateAccountPage(QString phone, AuthAccountCallbacks callbacks,
                                                AuthFormServices services);

}  // namespace orvane::app::ui
