// Signing in and out: the login pages, password login, logout with its
// confirmation, and making sure of a session before a protected action.
#pragma once

#include "app/controller/account_flow.h"
#include "app/controller/controller_context.h"

#include <QCoro/QCoroTask>

#include <string>

namespace orvane::app::controller {

enum class LoginKeyboard { leaveAsIs, prepareNineGrid };

class SignInFlow {
public:
    SignInFlow(ControllerContext& context, AccountFlow& account) : context_(context), account_(account) {}

    // One login page at a time: later callers wait for the open one.
    QCoro::Task<> openAuthPage();
    QCoro::Task<> login(std::string username, std::string password);
    QCoro::Task<bool> logout();
    QCoro::Task<bool> confirmDangerAction();
    QCoro::Task<bool> ensureAuthenticated(LoginKeyboard keyboard);
    void prepareNineGridKeyboardForLogin();

private:
    QCoro::Task<> runAuthPage(std::shared_ptr<base::SharedPromise<>> closed);

    ControllerContext& context_;
    AccountFlow& account_;
};

}  // namespace orvane::app::controller
