// The account deactivation page's state: the bound phone, the SMS code with
// its send button and cooldown, and the one message; deactivating asks in a
// confirmation dialog first.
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

inline constexpr const char* kDeactivateAccountRouteName = "deactivate-account";

// A send and a deactivation never overlap (the guarded action's busy flag).
// The page starts empty without a cooldown; it closes with true after a
// deactivation and with none when the user goes back. It adds no message of
// its own to a refused deactivation: the controller reports it. Results that
// arrive after it closed change nothing; its cooldown goes with it.
//
// Thread use: the GUI thread.
class AuthDeactivateAccountPageModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the account page")
    Q_PROPERTY(QString phoneValue READ phoneValue CONSTANT)
    Q_PROPERTY(AuthTextFieldModel* codeField READ codeField CONSTANT)
    Q_PROPERTY(GuardedAction* action READ action CONSTANT)
    Q_PROPERTY(QString sendButtonLabel READ sendButtonLabel NOTIFY sendButtonChanged)
    Q_PROPERTY(bool sendButtonEnabled READ sendButtonEnabled NOTIFY sendButtonChanged)
    Q_PROPERTY(QString heroMarkLabel READ heroMarkLabel CONSTANT)
    Q_PROPERTY(QString panelMarkLabel READ panelMarkLabel CONSTANT)

public:
    static constexpr const char* kSendPurpose = "deactivate-account";
    static constexpr const char* kPageIcon = "person_remove";

    // Uses the callbacks' sendCode and deactivateAccount; `phone` goes to
    // the service exactly as handed over.
    AuthDeactivateAccountPageModel(QString phone, AuthCallbacks callbacks, AuthPageServices services,
                                   QObject* parent = nullptr);
    ~AuthDeactivateAccountPageModel() override;

    QString phoneValue() const;
    AuthTextFieldModel* codeField() const { return code_.get(); }
    GuardedAction* action() { return &action_; }
    QString sendButtonLabel() const;
    bool sendButtonEnabled() const;
    QString heroMarkLabel() const;
    QString panelMarkLabel() const;

    // "发送验证码".
    Q_INVOKABLE void sendCode();
    // "注销账号": a blank code is refused here; otherwise the confirmation,
    // then the deactivation.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void back() { emit dismissRequested(); }

    QCoro::Task<> sendCodeNow();
    QCoro::Task<> submitNow();

signals:
    void sendButtonChanged();

private:
    QCoro::Task<bool> confirmDeactivation();
    GuardedAction::Action deactivating(QString code, std::shared_ptr<bool> deactivated) const;

    QString phone_;
    AuthCallbacks callbacks_;
    AuthPageServices services_;
    std::unique_ptr<AuthTextFieldModel> code_;
    GuardedAction action_;
    SmsCodeCooldown cooldown_;
    base::LifetimeGuard lifetime_;  // last: answers arriving later touch nothing
};

}  // namespace orvane::app::ui
