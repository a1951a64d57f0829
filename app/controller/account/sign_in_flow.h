// Signing in and out: the login pages with their callbacks, password and
// SMS-code login, logout with its confirmation, making sure of a session
// before a protected action, and a session the service rejected.
#pragma once

#include "app/controller/account/account_codes.h"
#include "app/controller/account/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/dictation/target_input.h"
#include "base/qt/shared_promise.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <string>

namespace orvane::app::controller {

enum class LoginKeyboard { leaveAsIs, prepareNineGrid };
enum class OpenLogin { no, yes };

class SignInFlow {
public:
    SignInFlow(ControllerContext& context, AccountFlow& account, AccountCodes& codes, TargetInput& target)
        : context_(context), account_(account), codes_(codes), target_(target) {}

    // One login page at a time: later callers wait for the open one.
    QCoro::Task<> openAuthPage();
    QCoro::Task<> login(std::string username, std::string password);
    // Signs in or registers the phone number.
    QCoro::Task<> verificationLogin(std::string phone, std::string code, std::string password);
    QCoro::Task<bool> logout();
    QCoro::Task<bool> confirmDangerAction();
    QCoro::Task<bool> ensureAuthenticated(LoginKeyboard keyboard);
    void prepareNineGridKeyboardForLogin();
    // The voice tab chosen without a usable session; one redirect at a time.
    QCoro::Task<> redirectUnauthenticatedVoiceTap();
    // True when `error` is the service rejecting the session (401 or 403):
    // the session is cleared, the user told, and the login page opened.
    QCoro::Task<bool> handleAuthFailure(std::exception_ptr error, OpenLogin openLogin = OpenLogin::yes);

private:
    enum class LoginKind { password, smsCode };
    QCoro::Task<> adoptLogin(AuthSession session, LoginKind kind);
    QCoro::Task<> runAuthPage(std::shared_ptr<base::SharedPromise<>> closed);
    AuthPageRequest loginPageRequest();
    AuthPageRequest accountPageRequest(const AuthSession& session);
    void addSharedCallbacks(AuthPageRequest& request);

    ControllerContext& context_;
    AccountFlow& account_;
    AccountCodes& codes_;
    TargetInput& target_;
    std::shared_ptr<base::SharedPromise<>> authPageFuture_;  // the open login page's close
};

}  // namespace orvane::app::controller
