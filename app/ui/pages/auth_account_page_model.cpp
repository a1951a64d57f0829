// The account page's three flows.
#include "app/ui/pages/auth_account_page_model.h"

#include "base/qt/detach.h"

namespace orvane::app::ui {

AuthAccountPageModel::AuthAccountPageModel(QString phone, AuthAccountCallbacks callbacks,
                                           AuthAccountPageServices services, QObject* parent)
    : QObject(parent), phone_(std::move(phone)), callbacks_(std::move(callbacks)), services_(std::move(services)) {}

AuthAccountPageModel::~AuthAccountPageModel() = default;

void AuthAccountPageModel::openResetPassword() { base::detach(resetPasswordFlow()); }

void AuthAccountPageModel::signOut() { base::detach(signOutFlow()); }

void AuthAccountPageModel::openDeactivation() { base::detach(deactivationFlow()); }

// Each flow copies what it calls into its own frame before the first wait:
// the page may close (and take its members along) meanwhile. Calls with
// arguments are made in statements of their own: GCC 12 destroys the
// temporaries of a co_await expression twice.
QCoro::Task<> AuthAccountPageModel::resetPasswordFlow() {
    const base::LifetimeWatch alive = lifetime_.watch();
    const auto open = services_.openForgotPassword;
    if (!open) co_return;
    Navigator& navigator = services_.form.navigator;
    const bool reset = co_await open();
    if (reset && alive) navigator.showCenterToast(QStringLiteral("密码已重置"));
}

QCoro::Task<> AuthAccountPageModel::signOutFlow() {
    const base::LifetimeWatch alive = lifetime_.watch();
    const auto logout = callbacks_.logout;
    if (!logout) co_return;
    const bool signedOut = co_await logout();
    if (signedOut && alive) emit closeRequested();
}

QCoro::Task<> AuthAccountPageModel::deactivationFlow() {
    const base::LifetimeWatch alive = lifetime_.watch();
    QCoro::Task<bool> deactivating = openAuthDeactivateAccountPage(phone_, callbacks_, services_.form);
    const bool deactivated = co_await std::move(deactivating);
    if (deactivated && alive) emit closeRequested();
}

// Everything is set up before the wait: the navigator may be gone after it.
QCoro::Task<> openAuthAccountPage(QString phone, AuthAccountCallbacks callbacks, AuthAccountPageServices services) {
    Navigator& navigator = services.form.navigator;
    auto model = std::make_unique<AuthAccountPageModel>(std::move(phone), std::move(callbacks), std::move(services));
    AuthAccountPageModel& shown = *model;
    Route& route = navigator.pushRoute(
        RouteContent{.type = QStringLiteral("AuthAccountPage"), .viewModel = std::move(model)},
        QString::fromLatin1(kAuthRouteName));
    QObject::connect(&shown, &AuthAccountPageModel::closeRequested, &route, [&route] { route.closeWithNone(); });
    auto closed = route.result();
    co_await closed;
}

}  // namespace orvane::app::ui
