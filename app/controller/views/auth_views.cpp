// Opening the sign-in pages and the confirmation.
#include "app/controller/views/auth_views.h"

#include "app/ui/pages/auth_account_page_model.h"
#include "app/ui/pages/auth_forgot_password_page_model.h"
#include "app/ui/pages/auth_login_page_model.h"
#include "app/ui/pages/auth_page_route.h"

namespace orvane::app::controller {
namespace {

QString qtText(const std::string& text) { return QString::fromStdString(text); }

// Built outside a coroutine: gcc destroys a braced list in a coroutine frame twice.
ui::RouteContent dangerConfirmContent(const DangerConfirmRequest& request) {
    return {.type = QStringLiteral("DangerConfirmDialog"),
            .properties = {{QStringLiteral("icon"), qtText(request.icon)},
                           {QStringLiteral("title"), qtText(request.title)},
                           {QStringLiteral("message"), qtText(request.message)},
                           {QStringLiteral("secondaryLabel"), qtText(request.secondaryLabel)},
                           {QStringLiteral("primaryLabel"), qtText(request.primaryLabel)},
                           {QStringLiteral("danger"), request.danger}}};
}

std::unique_ptr<ui::ClosingViewModel> loginPage(const AuthPageRequest& request, const ui::AuthPageServices& services) {
    return std::make_unique<ui::AuthLoginPageModel>(authCallbacksOf(request), services);
}

// The account page's reset: the forgot-password page with the account's
// code and reset operations, true once the password was reset.
QCoro::Task<bool> openForgotPassword(ui::AuthPageServices services, ui::AuthCallbacks callbacks) {
    auto page = std::make_unique<ui::AuthForgotPasswordPageModel>(std::move(callbacks), services);
    QCoro::Task<std::optional<bool>> opened =
        ui::pushAuthPage(services.navigator, QStringLiteral("AuthForgotPasswordPage"), std::move(page),
                         QString::fromLatin1(ui::kForgotPasswordRouteName));
    const std::optional<bool> reset = co_await std::move(opened);
    co_return reset.value_or(false);
}

ui::AuthAccountCallbacks accountCallbacksOf(const AuthPageRequest& request) {
    return {.sendCode = request.sendAuthCode,
            .resetPassword = request.resetPassword,
            .logout = request.logout,
            .deactivate = request.deactivateAccount};
}

ui::AuthAccountPageServices accountPageServices(const AuthPageRequest& request, const ui::AuthPageServices& services) {
    text_input::TextInput* input = &services.textInput;
    return {.form = {.navigator = services.navigator,
                     .scheduler = services.navigator.scheduler(),
                     .requestKeyboard = [input] { input->show(); }},
            .openForgotPassword = [services, callbacks = ui::AuthCallbacks{.sendCode = request.sendAuthCode,
                                                                           .resetPassword = request.resetPassword}] {
                return openForgotPassword(services, callbacks);
            }};
}

}  // namespace

ui::AuthCallbacks authCallbacksOf(const AuthPageRequest& request) {
    return {.sendCode = request.sendAuthCode,
            .resetPassword = request.resetPassword,
            .passwordLogin = request.login,
            .verificationLogin = request.verificationLogin,
            .huaweiQuickLogin = request.huaweiQuickLogin,
            .loadLastHuaweiPhone = request.loadLastHuaweiLoginPhone,
            .logout = request.logout,
            .deactivateAccount = request.deactivateAccount};
}

QCoro::Task<std::optional<AuthPageAnswer>> AuthViews::present(AuthPageRequest request) {
    if (request.page == AuthPageRequest::Page::account) {
        // The account page closes itself with nothing; its result is not read.
        QCoro::Task<> shown = ui::openAuthAccountPage(QString::fromStdString(request.phone),
                                                      accountCallbacksOf(request), accountPageServices(request, services_));
        co_await std::move(shown);
        co_return AuthPageAnswer{};
    }
    QCoro::Task<std::optional<bool>> opened =
        ui::pushAuthPage(services_.navigator, QStringLiteral("AuthLoginPage"), loginPage(request, services_),
                         QString::fromLatin1(ui::kAuthRouteName));
    const std::optional<bool> closed = co_await std::move(opened);
    if (!closed) co_return std::nullopt;
    co_return AuthPageAnswer{};
}

QCoro::Task<std::optional<DangerConfirmAnswer>> AuthViews::present(DangerConfirmRequest request) {
    QCoro::Task<std::optional<bool>> shown =
        services_.navigator.showDialog<bool>(dangerConfirmContent(request), ui::BarrierDismiss::dismissible);
    const std::optional<bool> confirmed = co_await std::move(shown);
    if (!confirmed) co_return std::nullopt;
    co_return DangerConfirmAnswer{.confirmed = *confirmed};
}

}  // namespace orvane::app::controller
