// The account and security page: three rows, each starting a flow whose
// confirmations and notices belong to others (the forgot-password page, the
// controller's sign-out, the deactivation page).
#pragma once

#include "app/ui/pages/auth_page_services.h"
#include "app/ui/sheets/closing_view_model.h"
#include "base/lifetime_guard.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// Keeps no account state. It closes itself (with none) after a sign-out or a
// deactivation; whatever completes after it closed changes nothing.
//
// Thread use: the GUI thread.
class AuthAccountPageModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the navigator's views")
    Q_PROPERTY(QString heroMarkLabel READ heroMarkLabel CONSTANT)
    Q_PROPERTY(QString panelMarkLabel READ panelMarkLabel CONSTANT)

public:
    static constexpr const char* kPageIcon = "verified_user";

    // Uses the callbacks' sendCode, resetPassword, logout and deactivateAccount;
    // `phone` is the signed-in user's, as the controller holds it.
    AuthAccountPageModel(QString phone, AuthCallbacks callbacks, AuthPageServices services, QObject* parent = nullptr);
    ~AuthAccountPageModel() override;

    QString heroMarkLabel() const;
    QString panelMarkLabel() const;

    // "重置密码": a reset shows "密码已重置" and keeps the user signed in.
    Q_INVOKABLE void openResetPassword();
    // "退出登录": the controller asks first; the page closes once it signed out.
    Q_INVOKABLE void signOut();
    // "注销账号": the page closes after the deactivation page did.
    Q_INVOKABLE void openDeactivation();
    Q_INVOKABLE void back() { emit dismissRequested(); }

    QCoro::Task<> resetPasswordFlow();
    QCoro::Task<> signOutFlow();
    QCoro::Task<> deactivationFlow();

private:
    QString phone_;
    AuthCallbacks callbacks_;
    AuthPageServices services_;
    base::LifetimeGuard lifetime_;  // last: dead before the members above go
};

}  // namespace orvane::app::ui
