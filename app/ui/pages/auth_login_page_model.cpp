// The login page's actions.
#include "app/ui/pages/auth_login_page_model.h"

#include "app/services/login/huawei_login_service.h"
#include "app/ui/pages/auth_forgot_password_page_model.h"
#include "app/ui/pages/auth_page_route.h"
#include "app/ui/pages/auth_rules.h"
#include "app/ui/pages/login_agreement_dialog.h"
#include "app/ui/pages/send_code_action.h"
#include "base/qt/detach.h"

namespace orvane::app::ui {

// Drives signing in by code, by password or through the Huawei page, and opens the forgot-password
// page. The invokable methods detach coroutines that do the work; code sending and the two form
// sign-ins run in `action_`, whose busy flag also holds back mode changes and the opening of other
// pages. Submitting passes the agreement check first, then picks the action for the current mode.
// Coroutines that touch the page after a wait keep a watch from `lifetime_` and test it before
// they do. A successful sign-in by any of the three ways closes the page with true.
AuthLoginPageModel::AuthLoginPageModel(AuthCallbacks callbacks, AuthPageServices services, QObject* parent)
    : ClosingViewModel(parent),
      callbacks_(std::move(callbacks)),
      services_(std::move(services)),
      phone_(makeAuthField(services_, phoneFieldOptions())),
      code_(makeAuthField(services_, {.keyboard = AuthTextFieldModel::Keyboard::number})),
      password_(makeAuthField(services_, {.masking = AuthTextFieldModel::Masking::masked})),
      action_(cleanError),
      cooldown_(services_.navigator.scheduler()) {}

QString AuthLoginPageModel::subtitle() const {
    return mode_ == Code ? QStringLiteral("手机号验证后即可登录或创建账号。") : QStringLiteral("使用账号密码登录。");
}

QString AuthLoginPageModel::primaryLabel() const {
    return mode_ == Code ? QStringLiteral("验证码登录/注册") : QStringLiteral("登录");
}

QString AuthLoginPageModel::pageIcon() const { return mode_ == Code ? QStringLiteral("sms") : QStringLiteral("login"); }

QString AuthLoginPageModel::heroMarkLabel() const { return heroBrandMarkLabel(pageIcon()); }

QString AuthLoginPageModel::panelMarkLabel() const { return panelBrandMarkLabel(pageIcon()); }

// Ignored while an action runs, so the labels keep matching the request under way. `mode_` is set
// before the signal because subtitle, button label and marks are all recomputed from it.
void AuthLoginPageModel::setMode(Mode mode) {
    if (mode == mode_ || action_.busy()) return;
    mode_ = mode;
    action_.clearMessage();
    emit modeChanged();
}

// An unchanged value raises no signal, which keeps a two-way binding from going round in circles.
void AuthLoginPageModel::setAgreementAccepted(bool accepted) {
    if (accepted == agreementAccepted_) return;
    agreementAccepted_ = accepted;
    emit agreementAcceptedChanged();
}

void AuthLoginPageModel::showAgreement(LegalDocument::Kind document) { services_.legalPages.openDocument(document); }

void AuthLoginPageModel::sendLoginCode() { base::detach(sendLoginCodeNow()); }
void AuthLoginPageModel::submit() { base::detach(submitNow()); }
void AuthLoginPageModel::openForgotPassword() { base::detach(openForgotPasswordNow()); }
void AuthLoginPageModel::openHuaweiLogin() { base::detach(openHuaweiLoginNow()); }

// Built outside the coroutines: gcc destroys a braced list in a coroutine frame twice.
GuardedAction::Action AuthLoginPageModel::sendingCode() {
    // `echoed` is left at its default here, while the forgot-password and deactivation pages ask
    // for `EchoedCode::filledIn`.
    return sendCodeAction(callbacks_.sendCode, phone_->text().trimmed(), kSendPurpose,
                          {.cooldown = cooldown_, .guard = action_, .codeField = *code_}, lifetime_.watch());
}

// The password goes exactly as typed, blanks included.
GuardedAction::Action AuthLoginPageModel::signingInWithPassword() {
    // Callback and inputs are copied into the action, so the call does not depend on the fields
    // once it has started.
    return [this, alive = lifetime_.watch(), login = callbacks_.passwordLogin,
            phone = phone_->text().trimmed().toStdString(),
            password = password_->text().toStdString()]() -> QCoro::Task<> {
        if (!login) co_return;
        QCoro::Task<> asking = login(phone, password);
        co_await std::move(asking);
        // A login that throws never gets here, so the page stays open for another try.
        if (alive) emit closeRequested(true);
    };
}

// A new phone number registers; the page sends no password.
GuardedAction::Action AuthLoginPageModel::signingInWithCode() {
    return [this, alive = lifetime_.watch(), login = callbacks_.verificationLogin,
            phone = phone_->text().trimmed().toStdString(),
            code = code_->text().trimmed().toStdString()]() -> QCoro::Task<> {
        if (!login) co_return;
        // The empty third argument is the password the callback's signature asks for.
        QCoro::Task<> asking = login(phone, code, std::string());
        co_await std::move(asking);
        if (alive) emit closeRequested(true);
    };
}

std::unique_ptr<ClosingViewModel> AuthLoginPageModel::forgotPasswordPage() const {
    // Hands over just the two callbacks that page uses; the others stay empty.
    return std::make_unique<AuthForgotPasswordPageModel>(
        AuthCallbacks{.sendCode = callbacks_.sendCode, .resetPassword = callbacks_.resetPassword}, services_);
}

QCoro::Task<> AuthLoginPageModel::sendLoginCodeNow() {
    QCoro::Task<> running = action_.run(sendingCode());
    co_await std::move(running);
}

QCoro::Task<> AuthLoginPageModel::submitNow() {
    // Checked before the agreements, so a press during a running action does not bring up the
    // dialog.
    if (action_.busy()) co_return;
    const base::LifetimeWatch alive = lifetime_.watch();
    const bool agreed = co_await confirmLoginAgreements();
    // Declining sends nothing and leaves the message as it was.
    if (!alive || !agreed) co_return;
    // The action is built only after the agreement, so it takes the mode and the fields as they
    // are now, not as they were when the button was pressed.
    QCoro::Task<> running = action_.run(mode_ == Code ? signingInWithCode() : signingInWithPassword());
    co_await std::move(running);
}

QCoro::Task<bool> AuthLoginPageModel::confirmLoginAgreements() {
    if (agreementAccepted_) co_return true;
    const base::LifetimeWatch alive = lifetime_.watch();
    const bool accepted =
        co_await showLoginAgreementDialog(services_.navigator, services_.legalPages, HuaweiAgreement::excluded);
    // The tick needs the page, the answer does not: it is returned even when the page has gone,
    // and `submitNow` makes its own check.
    if (accepted && alive) {
        setAgreementAccepted(true);
        action_.clearMessage();
    }
    co_return accepted;
}

// Back with a new password: the page says so and forgets the old one; the
// mode and the phone stay.
QCoro::Task<> AuthLoginPageModel::openForgotPasswordNow() {
    if (action_.busy()) co_return;
    const base::LifetimeWatch alive = lifetime_.watch();
    QCoro::Task<std::optional<bool>> opened =
        pushAuthPage(services_.navigator, QStringLiteral("AuthForgotPasswordPage"), forgotPasswordPage(),
                     QString::fromLatin1(kForgotPasswordRouteName));
    const std::optional<bool> reset = co_await std::move(opened);
    // Going back gives none, which counts as false: message and password stay as they were.
    if (!alive || !reset.value_or(false)) co_return;
    action_.showInformation(QStringLiteral("密码已重置，请用新密码登录"));
    password_->clear();
}

// The quick sign-in hands the controller the credential's authorization
// code, the one part its callback takes.
HuaweiQuickLoginPageSettings AuthLoginPageModel::huaweiQuickLoginSettings(QString initialPhone) const {
    // Captures a copy of the callback and not `this`, so the sign-in does not rely on this page
    // still being there.
    return {.onHuaweiQuickLogin =
                [signIn = callbacks_.huaweiQuickLogin](HuaweiLoginCredential credential) -> QCoro::Task<> {
                    if (!signIn) co_return;
                    QCoro::Task<> signingIn = signIn(credential.authorizationCode);
                    co_await std::move(signingIn);
                },
            .appName = QStringLiteral("OrvaneAI输入法"),
            .initialPhone = std::move(initialPhone)};
}

HuaweiQuickLoginPageServices AuthLoginPageModel::huaweiQuickLoginServices() const {
    // The lambdas below hold the navigator and the opener by reference, not the page. Both outlive
    // every page, so the references stay valid even if the login page closes first.
    Navigator& navigator = services_.navigator;
    LegalPageOpener& legalPages = services_.legalPages;
    return {.service = services_.huaweiLogin,
            .scheduler = navigator.scheduler(),
            .confirmAgreements = [&navigator, &legalPages]() -> QCoro::Task<bool> {
                QCoro::Task<bool> asking = showLoginAgreementDialog(navigator, legalPages, HuaweiAgreement::included);
                co_return co_await std::move(asking);
            },
            .openLegalPage = [&legalPages](LegalPage page) { base::detach(legalPages.openLegalPage(std::move(page))); }};
}

QCoro::Task<> AuthLoginPageModel::openHuaweiLoginNow() {
    if (action_.busy()) co_return;
    const base::LifetimeWatch alive = lifetime_.watch();
    QString initialPhone;
    // `loadPhone` is a copy, so it survives the page closing during the load. Without a callback
    // the phone starts empty.
    if (const auto loadPhone = callbacks_.loadLastHuaweiPhone) {
        QCoro::Task<std::string> loading = loadPhone();
        initialPhone = QString::fromStdString(co_await std::move(loading)).trimmed();
    }
    // Needed before the next step, which reads `services_` and `callbacks_` from the page.
    if (!alive) co_return;
    QCoro::Task<bool> opened =
        openHuaweiQuickLoginPage(services_.navigator, huaweiQuickLoginSettings(initialPhone), huaweiQuickLoginServices());
    const bool signedIn = co_await std::move(opened);
    // Only a completed sign-in closes this page too; otherwise the user is back on the login form.
    if (alive && signedIn) emit closeRequested(true);
}

}  // namespace orvane::app::ui
