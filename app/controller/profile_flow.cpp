// The profile page, its basics and the pull to refresh.
#include "app/controller/profile_flow.h"

#include "app/controller/controller_log.h"
#include "base/unicode_text.h"

#include <exception>

namespace orvane::app::controller {
namespace {

// Opens the profile page for a signed-in user, saves the basics edited there and refreshes local
// and account data. The page gets a snapshot of the state and two callbacks, save and logout, that
// lead back to the controller. Saving writes the store first and the state after it; reloading
// goes from the store to the state. refreshAppData joins the local reads with the phrase sync and
// the account reads.
std::string trimmedCopy(const std::string& text) { return std::string(base::trimWhitespace(text)); }

}  // namespace

QCoro::Task<> ProfileFlow::openProfilePage() {
    if (!context_.mounted()) co_return;
    // The request below reads through the session, so a user without a token is turned away first.
    if (!context_.state.hasAuthToken()) {
        context_.showAppSnack("请先登录", true);
        co_return;
    }
    const MountWatch watch = context_.watch();
    const VoiceTypingHomeState& s = context_.state;
    // The arguments are copies of the present values; a later change of the state does not reach
    // this request.
    ViewRequest request{ViewKind::profileInfoPage, {}, {}};
    request.arguments.insert(QStringLiteral("accountTitle"), QString::fromStdString(s.session->user.title()));
    request.arguments.insert(QStringLiteral("phone"), QString::fromStdString(s.session->user.phone));
    request.arguments.insert(QStringLiteral("nickname"), QString::fromStdString(s.profileNickname));
    request.arguments.insert(QStringLiteral("gender"), QString::fromStdString(s.profileGender));
    request.arguments.insert(QStringLiteral("birthday"), QString::fromStdString(s.profileBirthday));
    // The page can call this after the controller has gone, so the watch is captured by value and
    // tested before `this` is used. The three arguments are nickname, gender and birthday, in that
    // order; another count answers false and saves nothing.
    request.callbacks[QStringLiteral("save")] = [this, watch](QVariantList arguments) -> QCoro::Task<QVariant> {
        if (!watch || arguments.size() != 3) co_return QVariant(false);
        co_await saveProfileBasics(arguments[0].toString().toStdString(), arguments[1].toString().toStdString(),
                                   arguments[2].toString().toStdString());
        co_return QVariant(true);
    };
    request.callbacks[QStringLiteral("logout")] = [this, watch](QVariantList) -> QCoro::Task<QVariant> {
        if (!watch) co_return QVariant(false);
        co_return QVariant(co_await signIn_.logout());
    };
    co_await context_.views.present(std::move(request));
}

QCoro::Task<> ProfileFlow::saveProfileBasics(std::string nickname, std::string gender, std::string birthday) {
    const MountWatch watch = context_.watch();
    // Taken before the waits, so the three writes do not go through context_ again. All three are
    // still made when the owner goes away in between; only the state update is skipped.
    LocalStore& store = context_.store;
    nickname = trimmedCopy(nickname);
    gender = trimmedCopy(gender);
    birthday = trimmedCopy(birthday);
    co_await store.saveProfileNickname(nickname);
    co_await store.saveProfileGender(gender);
    co_await store.saveProfileBirthday(birthday);
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) {
        s.profileNickname = nickname;
        s.profileGender = gender;
        s.profileBirthday = birthday;
    });
}

QCoro::Task<> ProfileFlow::refreshLocalProfileFromStore() {
    const MountWatch watch = context_.watch();
    LocalStore& store = context_.store;
    // All three values are read before the state changes, so a read that throws leaves the old
    // values together. The error is logged here and does not stop refreshAppData.
    try {
        std::string nickname = co_await store.loadProfileNickname();
        std::string gender = co_await store.loadProfileGender();
        std::string birthday = co_await store.loadProfileBirthday();
        if (!watch) co_return;
        context_.update([&](VoiceTypingHomeState& s) {
            s.profileNickname = std::move(nickname);
            s.profileGender = std::move(gender);
            s.profileBirthday = std::move(birthday);
        });
    } catch (const std::exception& error) {
        kControllerLog.info(std::string("profile refresh failed: ") + error.what());
    }
}

QCoro::Task<> ProfileFlow::refreshAppData() {
    const MountWatch watch = context_.watch();
    // The two store reads run side by side; both end before the service is asked.
    QCoro::Task<> history = history_.refreshHistoryFromStore();
    // QCoro tasks start when they are created, so both reads are under way before the first await.
    QCoro::Task<> profile = refreshLocalProfileFromStore();
    co_await std::move(history);
    co_await std::move(profile);
    // From here the steps run one after the other, and a lost owner ends the chain before the next
    // one.
    if (!watch) co_return;
    co_await context_.operations.syncCustomPhrasesWithAccount();
    if (!watch) co_return;
    co_await account_.refreshAccountOverview();
    if (!watch) co_return;
    co_await account_.refreshUsageQuota();
}

}  // namespace orvane::app::controller
