// The account and security page: three rows, each starting a flow whose
// confirmations and notices belong to others (the forgot-password page, the
// controller's sign-out, the deactivation page).
#pragma once

#include "app/ui/pages/auth_account_callbacks.h"
#include "app/ui/pages/auth_deactivate_account_page_model.h"
#include "app/ui/pages/auth_page_route.h"
#include "base/lifetime_guard.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orvane::app::ui {

struct AuthAccountPageServices {
    AuthFormServices form;
    // The forgot-password page with the account's code and reset operations:
    // true once the password was reset.
    std::function<QCoro::Task<bool>()> openForgotPassword;
};

// Keeps no account state. It closes itself (with none) after a sign-out or a
// deactivation; whatever completes after it closed changes nothing.
//
// Thread use: the GUI thread.
class AuthAccountPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by openAuthAccountPage")

public:
    AuthAccountPageModel(QString phone, AuthAccountCallbacks callbacks, AuthAccountPageServices services,
                         QObject* parent = nullptr);
    ~AuthAccountPageModel() override;

    // "重置密码": a reset shows "密码已重置" and keeps the user signed in.
    Q_INVOKABLE void openResetPassword();
    // "退出登录": the controller asks first; the page closes once it signed out.
    Q_INVOKABLE void signOut();
    // "注销账号": the page closes after the deactivation page did.
    Q_INVOKABLE void openDeactivation();
    Q_INVOKABLE void goBack() { emit closeRequested(); }

    QCoro::Task<> resetPasswordFlow();
    QCoro::Task<> signOutFlow();
    QCoro::Task<> deactivationFlow();

signals:
    void closeRequested();

private:
    QString phone_;
    AuthAccountCallbacks callbacks_;
    AuthAccountPageServices services_;
    base::LifetimeGuard lifetime_;  // last: dead before the members above go
};

// Pushes the page as the route "auth"; completes when it closes.
QCoro::Task<> openAuthAccountPage(QString phone, AuthAccountCallbacks callbacks, AuthAccountPageServices services);

}  // namespace orvane::app::ui
