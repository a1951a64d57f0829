// Opening the sign-in pages and the confirmation.
#include "app/controller/views/auth_views.h"

#include "app/ui/pages/auth_account_page_model.h"
#include "app/ui/pages/auth_login_page_model.h"
#include "app/ui/pages/auth_page_route.h"

namespace orvane::app::controller {
namespace {

// Turns a sign-in request or a confirmation request into a route or dialog on the navigator, and
// what that view closes with into an optional answer. For sign-in, the request's page value picks
// both the QML type and the view-model, and the request's functions reach the model through
// authCallbacksOf. For the confirmation, a plain helper builds the content before the coroutine
// waits for a bool. In both flows an empty result from the navigator ends as nullopt, which the
// controller reads as dismissed.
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

std::unique_ptr<ui::ClosingViewModel> accountPage(const AuthPageRequest& request,
                                                  const ui::AuthPageServices& services) {
    return std::make_unique<ui::AuthAccountPageModel>(qtText(request.phone), authCallbacksOf(request), services);
}

// Has to choose by the same test as pageTypeFor; if the two disagreed, a page would be created
// with the other page's view-model.
std::unique_ptr<ui::ClosingViewModel> pageFor(const AuthPageRequest& request, const ui::AuthPageServices& services) {
    return request.page == AuthPageRequest::Page::account ? accountPage(request, services) : loginPage(request, services);
}

QString pageTypeFor(const AuthPageRequest& request) {
    return request.page == AuthPageRequest::Page::account ? QStringLiteral("AuthAccountPage")
                                                          : QStringLiteral("AuthLoginPage");
}

}  // namespace

// Some names differ between the two structs: sendAuthCode becomes sendCode, login becomes
// passwordLogin. A callback missing from this list compiles and stays at its default in the
// result.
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
    // The task goes into a named local and is awaited in the next statement, so the temporaries
    // made for the call are destroyed before this coroutine suspends.
    QCoro::Task<std::optional<bool>> opened = ui::pushAuthPage(
        services_.navigator, pageTypeFor(request), pageFor(request, services_), QString::fromLatin1(ui::kAuthRouteName));
    const std::optional<bool> closed = co_await std::move(opened);
    if (!closed) co_return std::nullopt;
    // The bool itself is not read: a page that closed with false still yields an answer, and an
    // empty optional alone means dismissed.
    co_return AuthPageAnswer{};
}

QCoro::Task<std::optional<DangerConfirmAnswer>> AuthViews::present(DangerConfirmRequest request) {
    QCoro::Task<std::optional<bool>> shown =
        services_.navigator.showDialog<bool>(dangerConfirmContent(request), ui::BarrierDismiss::dismissible);
    const std::optional<bool> confirmed = co_await std::move(shown);
    if (!confirmed) co_return std::nullopt;
    // Here the value counts: false is passed on as an answer with confirmed = false, distinct from
    // the nullopt above.
    co_return DangerConfirmAnswer{.confirmed = *confirmed};
}

}  // namespace orvane::app::controller
