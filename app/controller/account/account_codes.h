// The account operations the auth pages run with an SMS code: sending the
// code, resetting the password and deactivating the account, and the
// HarmonyOS quick login this platform refuses.
#pragma once

#include "app/controller/account/account_flow.h"
#include "app/controller/controller_context.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace orvane::app::controller {

// Thread use: the main thread.
class AccountCodes {
public:
    AccountCodes(ControllerContext& context, AccountFlow& account) : context_(context), account_(account) {}

    // The code the service hands back (a development service does), or none.
    // The service's failure reaches the page.
    QCoro::Task<std::optional<std::string>> sendAuthCode(std::string phone, std::string purpose);
    QCoro::Task<> resetPassword(std::string phone, std::string code, std::string password);
    // True when the account was deactivated and this device signed out.
    QCoro::Task<bool> deactivateAccount(std::string code);
    // Always fails: the quick login exists only on HarmonyOS.
    QCoro::Task<> huaweiQuickLogin(std::string credential);

private:
    ControllerContext& context_;
    AccountFlow& account_;
};

}  // namespace orvane::app::controller
