// Deactivating the account: the code, the confirmation, the call.
#include "app/ui/pages/auth_deactivate_account_page_model.h"

#include "app/ui/pages/auth_rules.h"
#include "base/qt/detach.h"

namespace orvane::app::ui {
namespace {

const QString kSendLabel = QStringLiteral("发送验证码");

}  // namespace

AuthDeactivateAccountPageModel::AuthDeactivateAccountPageModel(QString phone, AuthAccountCallbacks callbacks,
                                                               AuthFormServices services, QObject* parent)
    : QObject(parent),
      phone_(std::move(phone)),
      callbacks_(std::move(callbacks)),
      services_(std::move(services)),
      codeField_({.keyboard = AuthTextFieldModel::Keyboard::number}, services_.scheduler, services_.requestKeyboard),
      cooldown_(services_.scheduler),
      guard_(cleanError) {
    connect(&guard_, &GuardedAction::busyChanged, this, &AuthDeactivateAccountPageModel::sendButtonChanged);
    connect(&cooldown_, &SmsCodeCooldown::secondsLeftChanged, this,
            &AuthDeactivateAccountPageModel::sendButtonChanged);
}

AuthDeactivateAccountPageModel::~AuthDeactivateAccountPageModel() = default;

QString AuthDeactivateAccountPageModel::phoneValue() const { return readonlyPhoneValue(phone_); }

QString AuthDeactivateAccountPageModel::sendButtonLabel() const {
    return codeButtonLabel(guard_.busy(), cooldown_.secondsLeft(), kSendLabel);
}

bool AuthDeactivateAccountPageModel::sendButtonEnabled() const {
    return codeButtonEnabled(guard_.busy(), cooldown_.secondsLeft());
}

void AuthDeactivateAccountPageModel::sendCode() { base::detach(sendCodeNow()); }

void AuthDeactivateAccountPageModel::submit() { base::detach(submitNow()); }

// The callback is copied into the action's frame: the page may close (and
// take its copy along) while the call runs. Actions and arguments are made
// in statements of their own: GCC 12 destroys the temporaries of a co_await
// expression twice.
QCoro::Task<> AuthDeactivateAccountPageModel::sendCodeNow() {
    GuardedAction::Action action = [this, alive = lifetime_.watch(), send = callbacks_.sendCode]() -> QCoro::Task<> {
        std::string phone = phone_.toStdString();
        std::string purpose = kDeactivateAccountPurpose;
        QCoro::Task<std::optional<std::string>> sending = send(std::move(phone), std::move(purpose));
        const std::optional<std::string> echoed = co_await std::move(sending);
        if (!alive) co_return;
        const QString code = QString::fromStdString(echoed.value_or(std::string()));
        if (!code.isEmpty()) codeField_.setText(code);
        cooldown_.start();
        guard_.showInformation(code.isEmpty() ? QStringLiteral("验证码已发送") : QStringLiteral("开发验证码：") + code);
    };
    QCoro::Task<> running = guard_.run(std::move(action));
    co_await std::move(running);
}

QCoro::Task<> AuthDeactivateAccountPageModel::submitNow() {
    const QString code = codeField_.text().trimmed();
    if (code.isEmpty()) {
        guard_.showError(QStringLiteral("请输入短信验证码"));
        co_return;
    }
    const base::LifetimeWatch alive = lifetime_.watch();
    const bool confirmed = co_await confirmDeactivation();
    if (!confirmed || !alive) co_return;
    bool deactivated = false;
    GuardedAction::Action action = [code, &deactivated, deactivate = callbacks_.deactivate]() -> QCoro::Task<> {
        std::string given = code.toStdString();
        QCoro::Task<bool> deactivating = deactivate(std::move(given));
        deactivated = co_await std::move(deactivating);
    };
    QCoro::Task<> running = guard_.run(std::move(action));
    co_await std::move(running);
    if (alive && deactivated) emit closeRequested(true);
}

QCoro::Task<bool> AuthDeactivateAccountPageModel::confirmDeactivation() {
    QCoro::Task<std::optional<bool>> asking = services_.navigator.showDialog<bool>(
        RouteContent{.type = QStringLiteral("DeactivateAccountConfirmDialog")}, BarrierDismiss::dismissible);
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer.value_or(false);
}

// Everything is set up before the wait: the navigator may be gone after it.
QCoro::Task<bool> openAuthDeactivateAccountPage(QString phone, AuthAccountCallbacks callbacks,
                                                AuthFormServices services) {
    Navigator& navigator = services.navigator;
    auto model = std::make_unique<AuthDeactivateAccountPageModel>(std::move(phone), std::move(callbacks),
                                                                  std::move(services));
    AuthDeactivateAccountPageModel& shown = *model;
    Route& route = navigator.pushRoute(
        RouteContent{.type = QStringLiteral("AuthDeactivateAccountPage"), .viewModel = std::move(model)},
        QStringLiteral("deactivate-account"));
    QObject::connect(&shown, &AuthDeactivateAccountPageModel::closeRequested, &route, [&route](bool deactivated) {
        if (deactivated) {
            route.close(true);
        } else {
            route.closeWithNone();
        }
    });
    auto closed = route.result();
    const std::optional<QVariant> result = co_await closed;
    co_return result && result->toBool();
}

}  // namespace orvane::app::ui
