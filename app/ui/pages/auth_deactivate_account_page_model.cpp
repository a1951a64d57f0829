// Deactivating the account: the code, the confirmation, the call.
#include "app/ui/pages/auth_deactivate_account_page_model.h"

#include "app/ui/pages/auth_rules.h"
#include "app/ui/pages/send_code_action.h"
#include "base/qt/detach.h"

namespace orvane::app::ui {

// Runs the page's two requests, sending a code and deactivating the account, through one
// `action_`, which also shows the blank-code error. Submitting goes from the blank check to the
// confirmation dialog, then to the callback, and the page closes with true only when that answers
// true. `submitNow` takes a watch from `lifetime_` before it waits, because the page may be gone
// when it resumes. The constructor moves `services` away first and builds `code_` and `cooldown_`
// from the member, so `services_` has to stay declared ahead of them.
AuthDeactivateAccountPageModel::AuthDeactivateAccountPageModel(QString phone, AuthCallbacks callbacks,
                                                               AuthPageServices services, QObject* parent)
    : ClosingViewModel(parent),
      phone_(std::move(phone)),
      callbacks_(std::move(callbacks)),
      services_(std::move(services)),
      code_(makeAuthField(services_, {.keyboard = AuthTextFieldModel::Keyboard::number})),
      action_(cleanError),
      cooldown_(services_.navigator.scheduler()) {
    // The label and the enabled state are both computed from the busy flag and the seconds left,
    // so a change of either raises the one signal the two properties share.
    connect(&action_, &GuardedAction::busyChanged, this, &AuthDeactivateAccountPageModel::sendButtonChanged);
    connect(&cooldown_, &SmsCodeCooldown::secondsLeftChanged, this,
            &AuthDeactivateAccountPageModel::sendButtonChanged);
}

AuthDeactivateAccountPageModel::~AuthDeactivateAccountPageModel() = default;

QString AuthDeactivateAccountPageModel::phoneValue() const { return readonlyPhoneValue(phone_); }

QString AuthDeactivateAccountPageModel::sendButtonLabel() const {
    return codeButtonLabel(action_.busy(), cooldown_.secondsLeft(), QStringLiteral("发送验证码"));
}

bool AuthDeactivateAccountPageModel::sendButtonEnabled() const {
    return codeButtonEnabled(action_.busy(), cooldown_.secondsLeft());
}

QString AuthDeactivateAccountPageModel::heroMarkLabel() const {
    return heroBrandMarkLabel(QString::fromLatin1(kPageIcon));
}

QString AuthDeactivateAccountPageModel::panelMarkLabel() const {
    return panelBrandMarkLabel(QString::fromLatin1(kPageIcon));
}

void AuthDeactivateAccountPageModel::sendCode() { base::detach(sendCodeNow()); }

void AuthDeactivateAccountPageModel::submit() { base::detach(submitNow()); }

QCoro::Task<> AuthDeactivateAccountPageModel::sendCodeNow() {
    QCoro::Task<> running = action_.run(
        sendCodeAction(callbacks_.sendCode, phone_, kSendPurpose,
                       {.cooldown = cooldown_, .guard = action_, .codeField = *code_, .echoed = EchoedCode::filledIn},
                       lifetime_.watch()));
    co_await std::move(running);
}

// Built outside the coroutines: GCC 12 destroys the temporaries of a
// co_await expression twice. The callback is copied into the action: the
// page may close (and take its copy along) while the call runs.
GuardedAction::Action AuthDeactivateAccountPageModel::deactivating(QString code,
                                                                   std::shared_ptr<bool> deactivated) const {
    // The action returns no value, so the answer travels through the shared flag, which stays
    // false when the callback is empty or throws.
    return [deactivate = callbacks_.deactivateAccount, code = code.toStdString(), deactivated]() -> QCoro::Task<> {
        if (!deactivate) co_return;
        QCoro::Task<bool> asking = deactivate(code);
        *deactivated = co_await std::move(asking);
    };
}

QCoro::Task<> AuthDeactivateAccountPageModel::submitNow() {
    // Read before the dialog opens: what gets sent is the code as it stood when the user
    // submitted, and "  " counts as blank.
    const QString code = code_->text().trimmed();
    if (code.isEmpty()) {
        action_.showError(QStringLiteral("请输入短信验证码"));
        co_return;
    }
    const base::LifetimeWatch alive = lifetime_.watch();
    const bool confirmed = co_await confirmDeactivation();
    if (!confirmed || !alive) co_return;
    auto deactivated = std::make_shared<bool>(false);
    QCoro::Task<> running = action_.run(deactivating(code, deactivated));
    co_await std::move(running);
    // `alive` is tested first, since emitting needs the page itself. A false answer leaves the
    // page open.
    if (alive && *deactivated) emit closeRequested(true);
}

QCoro::Task<bool> AuthDeactivateAccountPageModel::confirmDeactivation() {
    QCoro::Task<std::optional<bool>> asking = services_.navigator.showDialog<bool>(
        RouteContent{.type = QStringLiteral("DeactivateAccountConfirmDialog")}, BarrierDismiss::dismissible);
    const std::optional<bool> answer = co_await std::move(asking);
    // No answer counts as a refusal, so only an explicit true lets the deactivation go on.
    co_return answer.value_or(false);
}

}  // namespace orvane::app::ui
