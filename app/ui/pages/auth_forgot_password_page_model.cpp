// The forgot-password page's actions.
#include "app/ui/pages/auth_forgot_password_page_model.h"

#include "app/ui/pages/auth_rules.h"
#include "app/ui/pages/send_code_action.h"
#include "base/qt/detach.h"

namespace orvane::app::ui {

// Sends a reset code and submits the new password, both as actions run by the one `action_`. Each
// action is built from the fields as they stand at that moment, so later typing does not change a
// request under way. The reset action closes the page itself, after the callback has finished. The
// fields and the cooldown are built from `services_`, which therefore has to stay declared before
// them.
AuthForgotPasswordPageModel::AuthForgotPasswordPageModel(AuthCallbacks callbacks, AuthPageServices services,
                                                         QObject* parent)
    : ClosingViewModel(parent),
      callbacks_(std::move(callbacks)),
      services_(std::move(services)),
      phone_(makeAuthField(services_, phoneFieldOptions())),
      code_(makeAuthField(services_, {.keyboard = AuthTextFieldModel::Keyboard::number})),
      newPassword_(makeAuthField(services_, {.masking = AuthTextFieldModel::Masking::masked})),
      action_(cleanError),
      cooldown_(services_.navigator.scheduler()) {
    // The warning is computed from the password's text on every read, so each edit has to tell QML
    // to read it again.
    connect(newPassword_->editing(), &TextEditingModel::textChanged, this,
            &AuthForgotPasswordPageModel::passwordHintWarnsChanged);
}

bool AuthForgotPasswordPageModel::passwordHintWarns() const { return passwordHintIsWarning(newPassword_->text()); }

QString AuthForgotPasswordPageModel::heroMarkLabel() const {
    return heroBrandMarkLabel(QString::fromLatin1(kPageIcon));
}

QString AuthForgotPasswordPageModel::panelMarkLabel() const {
    return panelBrandMarkLabel(QString::fromLatin1(kPageIcon));
}

void AuthForgotPasswordPageModel::sendCode() { base::detach(sendCodeNow()); }
void AuthForgotPasswordPageModel::submit() { base::detach(submitNow()); }

// Built outside the coroutines: gcc destroys a braced list in a coroutine frame twice.
GuardedAction::Action AuthForgotPasswordPageModel::sendingCode() {
    return sendCodeAction(
        callbacks_.sendCode, phone_->text().trimmed(), kSendPurpose,
        {.cooldown = cooldown_, .guard = action_, .codeField = *code_, .echoed = EchoedCode::filledIn},
        lifetime_.watch());
}

// The new password goes exactly as typed.
GuardedAction::Action AuthForgotPasswordPageModel::resetting() {
    // Phone and code lose their outer blanks, the password does not: " 1234 " is sent as "1234" in
    // the code field but unchanged as a password.
    return [this, alive = lifetime_.watch(), reset = callbacks_.resetPassword,
            phone = phone_->text().trimmed().toStdString(), code = code_->text().trimmed().toStdString(),
            password = newPassword_->text().toStdString()]() -> QCoro::Task<> {
        // Without a callback the action ends here and the page stays open.
        if (!reset) co_return;
        QCoro::Task<> asking = reset(phone, code, password);
        co_await std::move(asking);
        // Reached only when the reset did not throw. The watch comes before the signal because the
        // page may have closed during the call.
        if (alive) emit closeRequested(true);
    };
}

QCoro::Task<> AuthForgotPasswordPageModel::sendCodeNow() {
    QCoro::Task<> running = action_.run(sendingCode());
    co_await std::move(running);
}

QCoro::Task<> AuthForgotPasswordPageModel::submitNow() {
    QCoro::Task<> running = action_.run(resetting());
    co_await std::move(running);
}

}  // namespace orvane::app::ui
