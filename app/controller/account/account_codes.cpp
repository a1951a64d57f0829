// Code sending, password reset, deactivation and the refused quick login.
#include "app/controller/account/account_codes.h"

#include "app/services/client/api_exception.h"

namespace orvane::app::controller {

// Runs the account operations that need a texted code. Sending a code and resetting the password
// go straight to the service client, and their exceptions reach the caller. Deactivation instead
// turns a failure into a message and false, and on success has AccountFlow drop the local session.
QCoro::Task<std::optional<std::string>> AccountCodes::sendAuthCode(std::string phone, std::string purpose) {
    co_return co_await context_.api().sendSmsCode(std::move(phone), std::move(purpose));
}

QCoro::Task<> AccountCodes::resetPassword(std::string phone, std::string code, std::string password) {
    co_await context_.api().resetPassword(std::move(phone), std::move(code), std::move(password));
}

QCoro::Task<bool> AccountCodes::deactivateAccount(std::string code) {
    if (!context_.state.account.session()) {
        context_.showAppSnack("当前未登录", true);
        co_return false;
    }
    const MountWatch watch = context_.watch();
    // A copy, because the stored session may be replaced or cleared while the request is pending.
    // Its token later tells which session to sign out.
    const AuthSession session = *context_.state.account.session();
    std::optional<std::string> failure;
    try {
        co_await context_.api().deactivateAccount(session, std::move(code));
    } catch (const ApiException& error) {
        failure = error.message();
    } catch (...) {
        failure = "账号注销失败，请稍后再试";
    }
    if (failure) {
        if (watch) context_.showAppSnack(*failure, true);
        co_return false;
    }
    // The service has already accepted the deactivation, so the answer stays true even though the
    // local sign-out can no longer run.
    if (!watch.ownerAlive()) co_return true;
    // The account is gone on the service: sign out the session that asked,
    // unless another login replaced it meanwhile.
    co_await account_.clearExpiredAuthSession(session.accessToken);
    if (watch) context_.showAppSnack("账号已禁用", false);
    co_return true;
}

QCoro::Task<> AccountCodes::huaweiQuickLogin(std::string) {
    throw ApiException("华为账号一键登录仅支持 HarmonyOS");
    // Never reached, but it makes the function a coroutine: the exception is kept in the task and
    // surfaces when the task is awaited, not at the call.
    co_return;
}

}  // namespace orvane::app::controller
