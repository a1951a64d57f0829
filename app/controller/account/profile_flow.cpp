// The profile page, its basics and the pull to refresh.
#include "app/controller/account/profile_flow.h"

#include "app/controller/controller_log.h"
#include "base/unicode_text.h"

#include <exception>

namespace orvane::app::controller {

QCoro::Task<> ProfileFlow::openProfilePage() {
    if (!context_.mounted()) co_return;
    // profilePageRequest dereferences the session without a check, so this test must stay ahead of
    // it.
    if (!context_.state.hasAuthToken()) {
        context_.showAppSnack("请先登录", true);
        co_return;
    }
    ProfileInfoPageRequest request = profilePageRequest();
    co_await context_.views.present(std::move(request));
}

// Needs a session in force. The title, phone and basics are those of this moment; later state
// changes do not reach a request already built. The callbacks may be called when the controller is
// gone, so each asks its watch before it touches `this`.
ProfileInfoPageRequest ProfileFlow::profilePageRequest() {
    const VoiceTypingHomeState& s = context_.state;
    ProfileInfoPageRequest request{
        .accountTitle = s.session->user.title(),
        .phone = s.session->user.phone,
        .basics = {.nickname = s.profileNickname, .gender = s.profileGender, .birthday = s.profileBirthday}};
    const MountWatch watch = context_.watch();
    request.save = [this, watch](ProfileBasics basics) -> QCoro::Task<> {
        if (!watch) co_return;
        co_await saveProfileBasics(std::move(basics.nickname), std::move(basics.gender), std::move(basics.birthday));
    };
    request.logout = [this, watch]() -> QCoro::Task<bool> {
        if (!watch) co_return false;
        co_return co_await signIn_.logout();
    };
    return request;
}

// The three texts are stored one after another, not as a unit. If saving the gender throws, the
// new nickname is already in the store while the state still holds all three old values.
QCoro::Task<> ProfileFlow::saveProfileBasics(std::string nickname, std::string gender, std::string birthday) {
    const MountWatch watch = context_.watch();
    // Bound before the first suspension, so the later saves do not reach through context_ when the
    // controller has gone in the meantime.
    LocalStore& store = context_.store;
    nickname = base::trimmedCopy(nickname);
    gender = base::trimmedCopy(gender);
    birthday = base::trimmedCopy(birthday);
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

// All three values are read into locals and shown in one update, so a load that fails halfway
// leaves the shown profile as it was. The failure is logged and goes no further, which lets
// refreshAppData carry on.
QCoro::Task<> ProfileFlow::refreshLocalProfileFromStore() {
    const MountWatch watch = context_.watch();
    LocalStore& store = context_.store;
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
    QCoro::Task<> profile = refreshLocalProfileFromStore();
    co_await std::move(history);
    co_await std::move(profile);
    if (!watch) co_return;
    // From here the steps run strictly in turn, each after a new look at the watch, since the
    // controller may go during any wait. An error thrown by one step skips the ones after it.
    co_await context_.operations.syncCustomPhrasesWithAccount();
    if (!watch) co_return;
    co_await account_.refreshAccountOverview();
    if (!watch) co_return;
    co_await account_.refreshUsageQuota();
}

}  // namespace orvane::app::controller
