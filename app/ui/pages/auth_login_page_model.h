// The login page's state: the two modes over one phone field, the agreement
// tick, the code cooldown and the one guarded action, with the page's ways
// to the forgot-password page and (where it exists) the quick sign-in.
#pragma once

#include "app/ui/pages/auth_page_services.h"
#include "app/ui/pages/auth_text_field_model.h"
#include "app/ui/pages/guarded_action.h"
#include "app/ui/pages/huawei_quick_login_page_model.h"
#include "app/ui/pages/legal_document.h"
#include "app/ui/pages/sms_code_cooldown.h"
#include "app/ui/sheets/closing_view_model.h"
#include "base/lifetime_guard.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane::app::ui {

// Closes with true once signed in (either mode, or the quick sign-in); the
// back button closes it with none. It validates nothing: the service's
// refusal shows as its message.
//
// Thread use: the GUI thread.
class AuthLoginPageModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the navigator's views")
    Q_PROPERTY(AuthTextFieldModel* phoneField READ phoneField CONSTANT)
    Q_PROPERTY(AuthTextFieldModel* codeField READ codeField CONSTANT)
    Q_PROPERTY(AuthTextFieldModel* passwordField READ passwordField CONSTANT)
    Q_PROPERTY(GuardedAction* action READ action CONSTANT)
    Q_PROPERTY(SmsCodeCooldown* cooldown READ cooldown CONSTANT)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool agreementAccepted READ agreementAccepted NOTIFY agreementAcceptedChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY modeChanged)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY modeChanged)
    Q_PROPERTY(QString heroMarkLabel READ heroMarkLabel NOTIFY modeChanged)
    Q_PROPERTY(QString panelMarkLabel READ panelMarkLabel NOTIFY modeChanged)
    Q_PROPERTY(bool showsHuaweiEntry READ showsHuaweiEntry CONSTANT)

public:
    enum Mode { Code, Password };
    Q_ENUM(Mode)

    static constexpr const char* kSendPurpose = "verification-login";

    AuthLoginPageModel(AuthCallbacks callbacks, AuthPageServices services, QObject* parent = nullptr);

    AuthTextFieldModel* phoneField() const { return phone_.get(); }
    AuthTextFieldModel* codeField() const { return code_.get(); }
    AuthTextFieldModel* passwordField() const { return password_.get(); }
    GuardedAction* action() { return &action_; }
    SmsCodeCooldown* cooldown() { return &cooldown_; }
    Mode mode() const { return mode_; }
    bool agreementAccepted() const { return agreementAccepted_; }
    QString subtitle() const;
    QString primaryLabel() const;
    // The page's icon picks the brand mark's labels.
    QString pageIcon() const;
    QString heroMarkLabel() const;
    QString panelMarkLabel() const;
    bool showsHuaweiEntry() const { return services_.profile.supportsHuaweiLogin(); }

    // A different mode clears the message; what was typed stays.
    Q_INVOKABLE void setMode(Mode mode);
    Q_INVOKABLE void setAgreementAccepted(bool accepted);
    Q_INVOKABLE void showAgreement(orvane::app::ui::LegalDocument::Kind document);
    Q_INVOKABLE void sendLoginCode();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void openForgotPassword();
    Q_INVOKABLE void openHuaweiLogin();
    Q_INVOKABLE void back() { emit dismissRequested(); }

    // The same as coroutines, each ending when its work has.
    QCoro::Task<> sendLoginCodeNow();
    QCoro::Task<> submitNow();
    // True at once when ticked; else the agreement dialog's answer, which
    // ticks the box (and clears the message) when it is true.
    QCoro::Task<bool> confirmLoginAgreements();
    QCoro::Task<> openForgotPasswordNow();
    QCoro::Task<> openHuaweiLoginNow();

signals:
    void modeChanged();
    void agreementAcceptedChanged();

private:
    GuardedAction::Action sendingCode();
    GuardedAction::Action signingInWithPassword();
    GuardedAction::Action signingInWithCode();
    std::unique_ptr<ClosingViewModel> forgotPasswordPage() const;
    HuaweiQuickLoginPageSettings huaweiQuickLoginSettings(QString initialPhone) const;
    HuaweiQuickLoginPageServices huaweiQuickLoginServices() const;

    AuthCallbacks callbacks_;
    AuthPageServices services_;
    std::unique_ptr<AuthTextFieldModel> phone_;
    std::unique_ptr<AuthTextFieldModel> code_;
    std::unique_ptr<AuthTextFieldModel> password_;
    GuardedAction action_;
    SmsCodeCooldown cooldown_;
    Mode mode_ = Code;
    bool agreementAccepted_ = false;
    base::LifetimeGuard lifetime_;  // last: answers arriving later touch nothing
};

}  // namespace orvane::app::ui
