// The account page's three flows.
#include "app/ui/pages/auth_account_page_model.h"

#include "app/ui/pages/auth_deactivate_account_page_model.h"
#include "app/ui/pages/auth_forgot_password_page_model.h"
#include "app/ui/pages/auth_page_route.h"
#include "app/ui/pages/auth_rules.h"
#include "base/qt/detach.h"

namespace orvane::app::ui {

// Starts the account page's three flows as coroutines, each waiting for another page or for the
// controller's answer. The invokable methods detach their flow, so QML gets no result and sees the
// outcome only as a toast or as dismissRequested. Before its wait, each flow takes a watch on
// lifetime_, and afterwards it acts only if the page still exists. A sign-out or deactivation
// closes the page, while a password reset leaves it open.
AuthAccountPageModel::AuthAccountPageModel(QString phone, AuthCallbacks callbacks, AuthPageServices services,
                                           QObject* parent)
    : ClosingViewModel(parent), phone_(std::move(phone)), callbacks_(std::move(callbacks)), services_(std::move(services)) {}

AuthAccountPageModel::~AuthAccountPageModel() = default;

QString AuthAccountPageModel::heroMarkLabel() const { return heroBrandMarkLabel(QString::fromLatin1(kPageIcon)); }

QString AuthAccountPageModel::panelMarkLabel() const { return panelBrandMarkLabel(QString::fromLatin1(kPageIcon)); }

void AuthAccountPageModel::openResetPassword() { base::detach(resetPasswordFlow()); }

void AuthAccountPageModel::signOut() { base::detach(signOutFlow()); }

void AuthAccountPageModel::openDeactivation() { base::detach(deactivationFlow()); }

// Each flow copies what it uses after its wait into its own frame: the page
// may close (and take its members along) meanwhile. Calls with arguments are
// made in statements of their own: GCC 12 destroys the temporaries of a
// co_await expression twice.
QCoro::Task<> AuthAccountPageModel::resetPasswordFlow() {
    const base::LifetimeWatch alive = lifetime_.watch();
    Navigator& navigator = services_.navigator;
    // Only the two operations needed for a reset are passed on; the other callbacks stay empty.
    auto page = std::make_unique<AuthForgotPasswordPageModel>(
        AuthCallbacks{.sendCode = callbacks_.sendCode, .resetPassword = callbacks_.resetPassword}, services_);
    QCoro::Task<std::optional<bool>> opened = pushAuthPage(navigator, QStringLiteral("AuthForgotPasswordPage"),
                                                           std::move(page), QString::fromLatin1(kForgotPasswordRouteName));
    const std::optional<bool> reset = co_await std::move(opened);
    // Leaving the page without a reset gives no value, which counts as false and shows no toast.
    if (alive && reset.value_or(false)) navigator.showCenterToast(QStringLiteral("密码已重置"));
}

QCoro::Task<> AuthAccountPageModel::signOutFlow() {
    const base::LifetimeWatch alive = lifetime_.watch();
    // A copy in the coroutine's frame keeps the callable and its captures alive while logout runs,
    // even if the page and callbacks_ go meanwhile.
    const auto logout = callbacks_.logout;
    // Calling an empty std::function would throw, so without a logout callback the flow ends
    // quietly.
    if (!logout) co_return;
    const bool signedOut = co_await logout();
    // The signal is emitted on this object, so the watch must be checked after the wait. A user
    // who declined leaves the page open.
    if (signedOut && alive) emit dismissRequested();
}

QCoro::Task<> AuthAccountPageModel::deactivationFlow() {
    const base::LifetimeWatch alive = lifetime_.watch();
    // The members are read here, before the wait; after it, only the local watch and the result
    // are used until the page is known to exist.
    auto page = std::make_unique<AuthDeactivateAccountPageModel>(phone_, callbacks_, services_);
    QCoro::Task<std::optional<bool>> opened =
        pushAuthPage(services_.navigator, QStringLiteral("AuthDeactivateAccountPage"), std::move(page),
                     QString::fromLatin1(kDeactivateAccountRouteName));
    const std::optional<bool> deactivated = co_await std::move(opened);
    // Only a true result closes this page too. Going back from the deactivation page gives no
    // value and returns the user here.
    if (alive && deactivated.value_or(false)) emit dismissRequested();
}

}  // namespace orvane::app::ui
