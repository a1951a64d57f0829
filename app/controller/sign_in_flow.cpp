// Login pages, login, logout and the session check before protected actions.
#include "app/controller/sign_in_flow.h"

#include "base/qt/detach.h"

#include <chrono>

namespace orvane::app::controller {
namespace {

// Built outside the coroutine: gcc destroys a braced list in a coroutine frame twice.
ViewRequest logoutConfirmation() {
    ViewRequest request{ViewKind::dangerConfirm, {}, {}};
    request.arguments = {{QStringLiteral("icon"), QStringLiteral("logout")},
                         {QStringLiteral("title"), QStringLiteral("退出登录")},
                         {QStringLiteral("message"), QStringLiteral("退出后本机将清除当前登录态，未同步的数据仍保留在本地。")},
                         {QStringLiteral("secondaryLabel"), QStringLiteral("取消")},
                         {QStringLiteral("primaryLabel"), QStringLiteral("退出")},
                         {QStringLiteral("danger"), true}};
    return request;
}

}  // namespace

// The page's callbacks join with the login pages; until then the page answers
// as dismissed (see NavigatorViews).
QCoro::Task<> SignInFlow::runAuthPage(std::shared_ptr<base::SharedPromise<>> closed) {
    const MountWatch watch = context_.watch();
    ViewRequest request{ViewKind::authPage, {}, {}};
    request.callbacks[QStringLiteral("login")] = [this, watch](QVariantList arguments) -> QCoro::Task<QVariant> {
        if (!watch || arguments.size() != 2) co_return QVariant();
        co_await login(arguments[0].toString().toStdString(), arguments[1].toString().toStdString());
        co_return QVariant(true);
    };
    request.callbacks[QStringLiteral("logout")] = [this, watch](QVariantList) -> QCoro::Task<QVariant> {
        if (!watch) co_return QVariant(false);
        co_return QVariant(co_await logout());
    };
    co_await context_.views.present(std::move(request));
    if (watch.ownerAlive() && context_.state.authPageFuture == closed) context_.state.authPageFuture.reset();
    closed->setValue();
}

QCoro::Task<> SignInFlow::openAuthPage() {
    if (!context_.mounted()) co_return;
    std::shared_ptr<base::SharedPromise<>> closed = context_.state.authPageFuture;
    if (!closed) {
        closed = std::make_shared<base::SharedPromise<>>();
        context_.state.authPageFuture = closed;
        base::detach(runAuthPage(closed));
    }
    co_await closed->wait();
    // Returning to the page that asked for login has nothing to do on macOS.
}

QCoro::Task<> SignInFlow::login(std::string username, std::string password) {
    const MountWatch watch = context_.watch();
    LocalStore& store = context_.store;
    AuthSession session = co_await context_.api().login(std::move(username), std::move(password));
    if (!watch) co_return;
    // The newer identity wins over any account read still running.
    ++context_.state.authStatsRefreshGeneration;
    context_.update([&](VoiceTypingHomeState& s) {
        s.session = session;
        s.usageQuota.reset();
    });
    co_await store.saveAuthSession(session);
    std::vector<DictationHistory> history = co_await store.loadHistory();
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(history); });
    base::detach(account_.configureMacosCloudClipboard());
    account_.refreshUsageQuotaSoon();
    base::detach(context_.seams.syncCustomPhrasesWithAccount());
    base::detach(context_.seams.syncCurrentDeviceClipboard(true));
    base::detach(context_.seams.pullRemoteClipboard());
    context_.showAppSnack("登录成功", false);
}

QCoro::Task<bool> SignInFlow::confirmDangerAction() {
    if (!context_.mounted()) co_return false;
    const std::optional<QVariant> answer =
        co_await context_.views.present(logoutConfirmation());
    co_return answer && answer->typeId() == QMetaType::Bool && answer->toBool();
}

QCoro::Task<bool> SignInFlow::logout() {
    const MountWatch watch = context_.watch();
    if (!co_await confirmDangerAction()) co_return false;
    if (!watch) co_return true;
    co_await account_.clearExpiredAuthSession();
    if (watch) context_.showAppSnack("已退出登录", false);
    co_return true;
}

QCoro::Task<bool> SignInFlow::ensureAuthenticated(LoginKeyboard keyboard) {
    const MountWatch watch = context_.watch();
    if (context_.state.hasAuthToken()) {
        const AuthSession& session = *context_.state.session;
        if (!session.expiresAt || *session.expiresAt > context_.now() + std::chrono::seconds(60)) co_return true;
        if (co_await account_.refreshAuthSession(session)) co_return true;
        if (!watch) co_return false;
    }
    if (keyboard == LoginKeyboard::prepareNineGrid) {
        prepareNineGridKeyboardForLogin();
        if (!watch) co_return false;
    }
    context_.update([](VoiceTypingHomeState& s) {
        s.voicePrompt = "请先登录后使用语音服务";
        s.voicePromptIsError = true;
    });
    context_.showAppSnack("请先登录", true);
    co_await openAuthPage();
    co_return watch && context_.state.hasAuthToken();
}

void SignInFlow::prepareNineGridKeyboardForLogin() {
    context_.update([](VoiceTypingHomeState& s) {
        s.padMode = ui::MobilePadMode::nineGrid;
        s.typingPadMode = ui::MobilePadMode::nineGrid;
        s.keyboardPage = ui::KeyboardPage::letters;
        s.keyboardLanguage = ui::KeyboardLanguage::chinese;
        s.selectedT9Pinyin.clear();
        s.predictionCandidates.clear();
    });
}

}  // namespace orvane::app::controller
