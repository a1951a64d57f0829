// Login pages, login, logout, the session check before protected actions and
// the handling of a rejected session.
#include "app/controller/sign_in_flow.h"

#include "app/controller/controller_errors.h"
#include "base/qt/detach.h"

#include <chrono>

namespace orvane::app::controller {
namespace {

// Built outside the coroutine: gcc destroys a braced list in a coroutine frame twice.
ViewRequest logoutConfirmation() {
    // Only the kind is set here; the empty braces are the arguments, filled next, and the
    // callbacks, which this dialog does not need because its answer is the route's value.
    ViewRequest request{ViewKind::dangerConfirm, {}, {}};
    request.arguments = {{QStringLiteral("icon"), QStringLiteral("logout")},
                         {QStringLiteral("title"), QStringLiteral("退出登录")},
                         {QStringLiteral("message"), QStringLiteral("退出后本机将清除当前登录态，未同步的数据仍保留在本地。")},
                         {QStringLiteral("secondaryLabel"), QStringLiteral("取消")},
                         {QStringLiteral("primaryLabel"), QStringLiteral("退出")},
                         {QStringLiteral("danger"), true}};
    return request;
}

std::string textArgument(const QVariantList& arguments, int index) {
    // A page that passes fewer arguments than expected gives empty strings, not an out-of-range
    // read: with one argument, index 0 gives its text and index 1 gives "". The index must not be
    // negative, since only the upper end is checked.
    return index < arguments.size() ? arguments[index].toString().toStdString() : std::string();
}

}  // namespace

// The pages call these with the arguments the page order gives; a failure of
// the service reaches the page, which shows its message.
ViewCallback SignInFlow::sendAuthCodeCallback() {
    // The watch is taken when the request is built, but the page may call much later. It is tested
    // before any member is used, because the controller may have gone in between.
    return [this, watch = context_.watch()](QVariantList arguments) -> QCoro::Task<QVariant> {
        if (!watch) co_return QVariant();
        const std::optional<std::string> code =
            co_await codes_.sendAuthCode(textArgument(arguments, 0), textArgument(arguments, 1));
        // The service may answer without a code; the page then gets an invalid QVariant, which it
        // can tell from a code that is present.
        co_return code ? QVariant(QString::fromStdString(*code)) : QVariant();
    };
}

ViewCallback SignInFlow::resetPasswordCallback() {
    return [this, watch = context_.watch()](QVariantList arguments) -> QCoro::Task<QVariant> {
        if (!watch) co_return QVariant();
        co_await codes_.resetPassword(textArgument(arguments, 0), textArgument(arguments, 1),
                                      textArgument(arguments, 2));
        // Reached only when the service did not throw, so true means the reset went through.
        co_return QVariant(true);
    };
}

ViewCallback SignInFlow::logoutCallback() {
    return [this, watch = context_.watch()](QVariantList) -> QCoro::Task<QVariant> {
        // Logout answers with a bool in each case, so a controller that is gone reads like a
        // cancelled confirmation.
        if (!watch) co_return QVariant(false);
        co_return QVariant(co_await logout());
    };
}

ViewRequest SignInFlow::loginPageRequest() {
    ViewRequest request{ViewKind::authPage, {}, {}};
    request.arguments.insert(QStringLiteral("page"), QStringLiteral("login"));
    // One watch is copied into the four callbacks written out below; the two shared ones take
    // their own.
    const MountWatch watch = context_.watch();
    request.callbacks[QStringLiteral("login")] = [this, watch](QVariantList arguments) -> QCoro::Task<QVariant> {
        if (!watch) co_return QVariant();
        // Goes through login() and not straight to the service, so the session is adopted before
        // the page hears true. An exception skips the return and reaches the page.
        co_await login(textArgument(arguments, 0), textArgument(arguments, 1));
        co_return QVariant(true);
    };
    request.callbacks[QStringLiteral("huaweiQuickLogin")] = [this, watch](QVariantList arguments) -> QCoro::Task<QVariant> {
        if (!watch) co_return QVariant();
        co_await codes_.huaweiQuickLogin(textArgument(arguments, 0));
        co_return QVariant(true);
    };
    request.callbacks[QStringLiteral("loadLastHuaweiLoginPhone")] = [this, watch](QVariantList) -> QCoro::Task<QVariant> {
        if (!watch) co_return QVariant();
        co_return QVariant(QString::fromStdString(co_await context_.store.loadLastHuaweiLoginPhone()));
    };
    // The argument order is phone, code, password, as verificationLogin() takes them.
    request.callbacks[QStringLiteral("verificationLogin")] =
        [this, watch](QVariantList arguments) -> QCoro::Task<QVariant> {
        if (!watch) co_return QVariant();
        co_await verificationLogin(textArgument(arguments, 0), textArgument(arguments, 1), textArgument(arguments, 2));
        co_return QVariant(true);
    };
    request.callbacks[QStringLiteral("sendAuthCode")] = sendAuthCodeCallback();
    request.callbacks[QStringLiteral("resetPassword")] = resetPasswordCallback();
    return request;
}

// The session is only read while the request is built: the phone number is copied out and no
// callback keeps the reference. The caller may therefore pass the one in the shared state, which a
// logout from this very page replaces.
ViewRequest SignInFlow::accountPageRequest(const AuthSession& session) {
    ViewRequest request{ViewKind::authPage, {}, {}};
    request.arguments.insert(QStringLiteral("page"), QStringLiteral("account"));
    request.arguments.insert(QStringLiteral("phone"), QString::fromStdString(session.user.phone));
    request.callbacks[QStringLiteral("sendAuthCode")] = sendAuthCodeCallback();
    request.callbacks[QStringLiteral("resetPassword")] = resetPasswordCallback();
    request.callbacks[QStringLiteral("logout")] = logoutCallback();
    request.callbacks[QStringLiteral("deactivateAccount")] =
        [this, watch = context_.watch()](QVariantList arguments) -> QCoro::Task<QVariant> {
        if (!watch) co_return QVariant(false);
        co_return QVariant(co_await codes_.deactivateAccount(textArgument(arguments, 0)));
    };
    return request;
}

// The page is chosen by the session at the moment of the call.
QCoro::Task<> SignInFlow::runAuthPage(std::shared_ptr<base::SharedPromise<>> closed) {
    const MountWatch watch = context_.watch();
    // The request is complete before the wait starts, so a session that changes while the page is
    // open does not change the page.
    ViewRequest request =
        context_.state.session ? accountPageRequest(*context_.state.session) : loginPageRequest();
    co_await context_.views.present(std::move(request));
    // Cleared only if the state still holds this page's promise, so a newer one is not dropped. It
    // has to happen before the promise is fulfilled: a waiter that resumes and calls
    // openAuthPage() again would otherwise find the finished promise and return without a page.
    if (watch.ownerAlive() && context_.state.authPageFuture == closed) context_.state.authPageFuture.reset();
    closed->setValue();
}

QCoro::Task<> SignInFlow::openAuthPage() {
    if (!context_.mounted()) co_return;
    std::shared_ptr<base::SharedPromise<>> closed = context_.state.authPageFuture;
    if (!closed) {
        closed = std::make_shared<base::SharedPromise<>>();
        // Stored before the page starts, because a QCoro task runs at once up to its first
        // suspension. A call arriving during that stretch finds the promise and waits instead of
        // opening a second page.
        context_.state.authPageFuture = closed;
        // Detached so that the page belongs to none of its waiters; the first caller is only one
        // of several that may be waiting.
        base::detach(runAuthPage(closed));
    }
    co_await closed->wait();
    // Returning to the page that asked for login has nothing to do on macOS.
}

QCoro::Task<> SignInFlow::login(std::string username, std::string password) {
    // A rejected login throws here, so adoptLogin() never runs and the present session stays as it
    // was.
    AuthSession session = co_await context_.api().login(std::move(username), std::move(password));
    co_await adoptLogin(std::move(session), LoginKind::password);
}

QCoro::Task<> SignInFlow::verificationLogin(std::string phone, std::string code, std::string password) {
    AuthSession session =
        co_await context_.api().verificationLogin(std::move(phone), std::move(code), std::move(password));
    co_await adoptLogin(std::move(session), LoginKind::smsCode);
}

// Shared end of password and code login. The state gets the session first, then the store, then
// the history is reloaded, and only after that do the follow-up jobs start.
QCoro::Task<> SignInFlow::adoptLogin(AuthSession session, LoginKind kind) {
    const MountWatch watch = context_.watch();
    if (!watch) co_return;
    LocalStore& store = context_.store;
    // The newer identity wins over any account read still running.
    ++context_.state.authStatsRefreshGeneration;
    // The quota is dropped in the same update as the session changes, so no observer sees the new
    // account beside the previous account's quota.
    context_.update([&](VoiceTypingHomeState& s) {
        s.session = session;
        s.usageQuota.reset();
    });
    co_await store.saveAuthSession(session);
    std::vector<DictationHistory> history = co_await store.loadHistory();
    // Two awaits have passed since the first test, so the mount is tested again before the state
    // is touched.
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(history); });
    // Detached, so the login page gets its answer without waiting for these jobs, and a failure in
    // one of them does not turn a finished login into a failed one.
    base::detach(account_.configureMacosCloudClipboard());
    account_.refreshUsageQuotaSoon();
    base::detach(context_.operations.syncCustomPhrasesWithAccount());
    // Only a password login syncs the clipboard in both directions here; a code login skips this
    // step.
    if (kind == LoginKind::password) {
        base::detach(context_.operations.syncCurrentDeviceClipboard());
        base::detach(context_.operations.pullRemoteClipboard());
    }
    context_.showAppSnack(kind == LoginKind::password ? "登录成功" : "验证码登录成功", false);
}

QCoro::Task<bool> SignInFlow::confirmDangerAction() {
    if (!context_.mounted()) co_return false;
    const std::optional<QVariant> answer = co_await context_.views.present(logoutConfirmation());
    // Only a real bool counts as consent. The type test matters because QVariant converts freely:
    // the string "true" would pass toBool() alone. A dialog dismissed without a value gives none,
    // hence false.
    co_return answer && answer->typeId() == QMetaType::Bool && answer->toBool();
}

QCoro::Task<bool> SignInFlow::logout() {
    const MountWatch watch = context_.watch();
    if (!co_await confirmDangerAction()) co_return false;
    if (!watch) co_return true;
    // The same clearing that handleAuthFailure() uses for a rejected session, so both ways out
    // leave the account in the same state.
    co_await account_.clearExpiredAuthSession();
    if (watch) context_.showAppSnack("已退出登录", false);
    co_return true;
}

// Tries the cheapest way first: a token that is still good, then a refresh, then the login page.
// The caller may go on only when this gives true.
QCoro::Task<bool> SignInFlow::ensureAuthenticated(LoginKeyboard keyboard) {
    const MountWatch watch = context_.watch();
    if (context_.state.hasAuthToken()) {
        // A copy, because the shared session can be replaced or cleared while the refresh is
        // awaited.
        const AuthSession session = *context_.state.session;
        // A session without an expiry passes. Otherwise more than 60 seconds must remain: at
        // 12:00:00 an expiry of 12:01:01 passes, while 12:01:00 leads to a refresh. The margin
        // keeps a token from running out just after the check.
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
    // The page can be closed without logging in, so the state decides, not the fact that the page
    // returned. The watch is tested first, which keeps the context untouched once the controller
    // is gone.
    co_return watch && context_.state.hasAuthToken();
}

void SignInFlow::prepareNineGridKeyboardForLogin() {
    // One update for all fields, so the keyboard is not shown half switched. The chosen pinyin and
    // the candidates belong to the input before the switch and would be stale on the new layout.
    context_.update([](VoiceTypingHomeState& s) {
        s.padMode = ui::MobilePadMode::nineGrid;
        s.typingPadMode = ui::MobilePadMode::nineGrid;
        s.keyboardPage = ui::KeyboardPage::letters;
        s.keyboardLanguage = ui::KeyboardLanguage::chinese;
        s.selectedT9Pinyin.clear();
        s.predictionCandidates.clear();
    });
}

QCoro::Task<> SignInFlow::redirectUnauthenticatedVoiceTap() {
    // A second tap returns at once instead of waiting for the page, unlike a second
    // openAuthPage(). Setting the flag before the first await is what makes this hold.
    if (context_.state.redirectingToLogin) co_return;
    context_.state.redirectingToLogin = true;
    const MountWatch watch = context_.watch();
    std::exception_ptr failure;
    try {
        target_.setVoicePrompt("请先登录后使用语音输入", PromptKind::error);
        context_.showAppSnack("请先登录后使用语音输入", true);
        prepareNineGridKeyboardForLogin();
        if (watch) co_await openAuthPage();
    } catch (...) {
        // Kept and rethrown below, so the flag is reset on failure too; left set, it would block
        // later taps from reaching the login page.
        failure = std::current_exception();
    }
    if (watch.ownerAlive()) context_.state.redirectingToLogin = false;
    if (failure) std::rethrow_exception(failure);
}

// True means the error was a rejected session and has been dealt with here; on false nothing was
// changed and the caller still has to handle the error.
QCoro::Task<bool> SignInFlow::handleAuthFailure(std::exception_ptr error, OpenLogin openLogin) {
    if (!isSessionRejection(error)) co_return false;
    const MountWatch watch = context_.watch();
    co_await account_.clearExpiredAuthSession();
    // Still true: the session was already cleared, so the caller must not treat the error as open.
    if (!watch) co_return true;
    // Done before the prompt and the login page, so no recording target from the rejected session
    // is left while the user signs in again.
    context_.state.dictation.forgetRecordingTarget();
    target_.setVoicePrompt("登录已过期，请重新登录", PromptKind::error);
    context_.showAppSnack("登录已过期，请重新登录", true);
    if (openLogin == OpenLogin::yes) co_await openAuthPage();
    co_return true;
}

}  // namespace orvane::app::controller
