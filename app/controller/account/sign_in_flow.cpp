// Login pages, login, logout, the session check before protected actions and
// the handling of a rejected session.
#include "app/controller/account/sign_in_flow.h"

#include "app/controller/busy_flag.h"
#include "app/controller/controller_errors.h"
#include "app/controller/keyboard/pad_reset.h"
#include "base/qt/detach.h"

#include <chrono>

namespace orvane::app::controller {
namespace {

DangerConfirmRequest logoutConfirmation() {
    return {.icon = "logout",
            .title = "退出登录",
            .message = "退出后本机将清除当前登录态，未同步的数据仍保留在本地。",
            .secondaryLabel = "取消",
            .primaryLabel = "退出",
            .danger = true};
}

}  // namespace

// The page's callbacks; a failure of the service reaches the page, which
// shows its message.
void SignInFlow::addSharedCallbacks(AuthPageRequest& request) {
    const MountWatch watch = context_.watch();
    // The page keeps these callbacks and may call them late, so each holds its own copy of the
    // watch and asks it before using `this`.
    request.sendAuthCode = [this, watch](std::string phone,
                                         std::string purpose) -> QCoro::Task<std::optional<std::string>> {
        if (!watch) co_return std::nullopt;
        co_return co_await codes_.sendAuthCode(std::move(phone), std::move(purpose));
    };
    request.resetPassword = [this, watch](std::string phone, std::string code, std::string password) -> QCoro::Task<> {
        if (watch) co_await codes_.resetPassword(std::move(phone), std::move(code), std::move(password));
    };
}

AuthPageRequest SignInFlow::loginPageRequest() {
    AuthPageRequest request{.page = AuthPageRequest::Page::login};
    addSharedCallbacks(request);
    const MountWatch watch = context_.watch();
    request.login = [this, watch](std::string username, std::string password) -> QCoro::Task<> {
        if (watch) co_await login(std::move(username), std::move(password));
    };
    request.verificationLogin = [this, watch](std::string phone, std::string code,
                                              std::string password) -> QCoro::Task<> {
        if (watch) co_await verificationLogin(std::move(phone), std::move(code), std::move(password));
    };
    request.huaweiQuickLogin = [this, watch](std::string credential) -> QCoro::Task<> {
        if (watch) co_await codes_.huaweiQuickLogin(std::move(credential));
    };
    request.loadLastHuaweiLoginPhone = [this, watch]() -> QCoro::Task<std::string> {
        if (!watch) co_return std::string();
        co_return co_await context_.store.loadLastHuaweiLoginPhone();
    };
    return request;
}

// Logout and account deactivation are offered here and not on the login page, because both need a
// signed-in session.
AuthPageRequest SignInFlow::accountPageRequest(const AuthSession& session) {
    AuthPageRequest request{.page = AuthPageRequest::Page::account, .phone = session.user.phone};
    addSharedCallbacks(request);
    const MountWatch watch = context_.watch();
    request.logout = [this, watch]() -> QCoro::Task<bool> {
        if (!watch) co_return false;
        co_return co_await logout();
    };
    request.deactivateAccount = [this, watch](std::string code) -> QCoro::Task<bool> {
        if (!watch) co_return false;
        co_return co_await codes_.deactivateAccount(std::move(code));
    };
    return request;
}

// The page is chosen by the session at the moment of the call.
QCoro::Task<> SignInFlow::runAuthPage(std::shared_ptr<base::SharedPromise<>> closed) {
    const MountWatch watch = context_.watch();
    AuthPageRequest request =
        context_.state.session ? accountPageRequest(*context_.state.session) : loginPageRequest();
    co_await context_.views.present(std::move(request));
    // The promise leaves the state before it is fulfilled: a waiter woken by setValue that calls
    // openAuthPage again must open a new page, not wait on the closed one. The comparison keeps a
    // promise stored by someone else in place. The state is part of the controller, hence the
    // ownerAlive test first.
    if (watch.ownerAlive() && context_.state.authPageFuture == closed) context_.state.authPageFuture.reset();
    closed->setValue();
}

// The first caller creates the promise and starts the page; callers that come while it is open
// find the promise and only wait. The local `closed` keeps the promise alive after runAuthPage has
// dropped it from the state.
QCoro::Task<> SignInFlow::openAuthPage() {
    if (!context_.mounted()) co_return;
    std::shared_ptr<base::SharedPromise<>> closed = context_.state.authPageFuture;
    if (!closed) {
        closed = std::make_shared<base::SharedPromise<>>();
        // Stored before runAuthPage starts, because a QCoro task runs at once up to its first
        // suspension. A page that closed immediately would otherwise leave its finished promise in
        // the state, and later callers would return without seeing a page.
        context_.state.authPageFuture = closed;
        base::detach(runAuthPage(closed));
    }
    co_await closed->wait();
    // Returning to the page that asked for login has nothing to do on macOS.
}

QCoro::Task<> SignInFlow::login(std::string username, std::string password) {
    // A refused login throws here, before adoptLogin, so the state and the store keep what they
    // had.
    AuthSession session = co_await context_.api().login(std::move(username), std::move(password));
    co_await adoptLogin(std::move(session), LoginKind::password);
}

QCoro::Task<> SignInFlow::verificationLogin(std::string phone, std::string code, std::string password) {
    AuthSession session =
        co_await context_.api().verificationLogin(std::move(phone), std::move(code), std::move(password));
    co_await adoptLogin(std::move(session), LoginKind::smsCode);
}

// Puts the new identity in force in memory first, then stores it, loads the history and starts the
// follow-up work. Both login kinds end here; they differ in the clipboard exchange and in the
// message.
QCoro::Task<> SignInFlow::adoptLogin(AuthSession session, LoginKind kind) {
    const MountWatch watch = context_.watch();
    if (!watch) co_return;
    LocalStore& store = context_.store;
    // The newer identity wins over any account read still running.
    ++context_.state.authStatsRefreshGeneration;
    // Done before the first suspension, so an account read that ends during the save below already
    // finds its old token out of force. The session is copied, not moved, because the save still
    // needs it.
    context_.update([&](VoiceTypingHomeState& s) {
        s.session = session;
        s.usageQuota.reset();
    });
    co_await store.saveAuthSession(session);
    std::vector<DictationHistory> history = co_await store.loadHistory();
    // By now the session is stored even if the controller has gone; only the view and the
    // follow-ups are dropped.
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(history); });
    // The follow-ups are detached so that the login page's callback does not wait for the network.
    // They start after the session is in the state.
    base::detach(account_.configureMacosCloudClipboard());
    account_.refreshUsageQuotaSoon();
    base::detach(context_.operations.syncCustomPhrasesWithAccount());
    // An SMS-code login starts neither the push of this device's clipboard nor the pull of the
    // remote one.
    if (kind == LoginKind::password) {
        base::detach(context_.operations.syncCurrentDeviceClipboard());
        base::detach(context_.operations.pullRemoteClipboard());
    }
    context_.showAppSnack(kind == LoginKind::password ? "登录成功" : "验证码登录成功", false);
}

QCoro::Task<bool> SignInFlow::confirmDangerAction() {
    if (!context_.mounted()) co_return false;
    DangerConfirmRequest request = logoutConfirmation();
    const std::optional<DangerConfirmAnswer> answer = co_await context_.views.present(std::move(request));
    // A dialog that ends without an answer counts as a refusal.
    co_return answer && answer->confirmed;
}

// False means the user did not confirm. Once confirmed the result is true, even when the
// controller went away while the dialog was open and nothing was cleared.
QCoro::Task<bool> SignInFlow::logout() {
    const MountWatch watch = context_.watch();
    if (!co_await confirmDangerAction()) co_return false;
    if (!watch) co_return true;
    co_await account_.clearExpiredAuthSession();
    if (watch) context_.showAppSnack("已退出登录", false);
    co_return true;
}

// Tries the cheapest way first: a token with enough life left, then a refresh, then the login
// page. A failed refresh falls through to the login page instead of returning false.
QCoro::Task<bool> SignInFlow::ensureAuthenticated(LoginKeyboard keyboard) {
    const MountWatch watch = context_.watch();
    if (context_.state.hasAuthToken()) {
        // A copy, because the state's session may be replaced or cleared while the refresh is
        // suspended.
        const AuthSession session = *context_.state.session;
        // The session must outlive the next 60 seconds, so that it does not run out during the
        // action it protects. At 12:00:00 an expiry of 12:01:01 passes, while 12:01:00 is
        // refreshed first. A session without an expiry passes.
        if (!session.expiresAt || *session.expiresAt > context_.now() + std::chrono::seconds(60)) co_return true;
        if (co_await account_.refreshAuthSession(session)) co_return true;
        if (!watch) co_return false;
    }
    if (keyboard == LoginKeyboard::prepareNineGrid) {
        prepareNineGridKeyboardForLogin();
        if (!watch) co_return false;
    }
    target_.setVoicePrompt("请先登录后使用语音服务", PromptKind::error);
    context_.showAppSnack("请先登录", true);
    co_await openAuthPage();
    // The page can be closed without a login, so the answer is read from the state once it has
    // closed.
    co_return watch && context_.state.hasAuthToken();
}

void SignInFlow::prepareNineGridKeyboardForLogin() {
    context_.update([](VoiceTypingHomeState& s) {
        showChineseLettersOn(s, ui::MobilePadMode::nineGrid);
        s.typingPadMode = ui::MobilePadMode::nineGrid;
        s.predictionCandidates.clear();
    });
}

QCoro::Task<> SignInFlow::redirectUnauthenticatedVoiceTap() {
    // No suspension lies between this test and the BusyFlag below, so two quick taps cannot both
    // get past it. The flag is held until the login page closes, and taps in that time do nothing.
    if (context_.state.redirectingToLogin) co_return;
    const MountWatch watch = context_.watch();
    const BusyFlag busy(context_.state.redirectingToLogin, watch);
    target_.setVoicePrompt("请先登录后使用语音输入", PromptKind::error);
    context_.showAppSnack("请先登录后使用语音输入", true);
    prepareNineGridKeyboardForLogin();
    if (watch) co_await openAuthPage();
}

// False leaves the error to the caller, with nothing changed. True means it was dealt with here,
// also when the controller went away during the sign-out.
QCoro::Task<bool> SignInFlow::handleAuthFailure(std::exception_ptr error, OpenLogin openLogin) {
    if (!isSessionRejection(error)) co_return false;
    const MountWatch watch = context_.watch();
    co_await account_.clearExpiredAuthSession();
    if (!watch) co_return true;
    context_.state.dictation.forgetRecordingTarget();
    // The user is told before the page opens, since openAuthPage returns only after the page has
    // closed.
    target_.setVoicePrompt("登录已过期，请重新登录", PromptKind::error);
    context_.showAppSnack("登录已过期，请重新登录", true);
    if (openLogin == OpenLogin::yes) co_await openAuthPage();
    co_return true;
}

}  // namespace orvane::app::controller
