// Session refresh, sign-out, re-reads and quota, each adopting only answers
// whose session is still in force.
#include "app/controller/account/account_flow.h"

#include "app/controller/busy_flag.h"
#include "app/controller/controller_errors.h"
#include "app/controller/controller_log.h"
#include "app/services/client/api_exception.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"

#include <array>
#include <chrono>
#include <exception>
#include <utility>

namespace orvane::app::controller {

// Keeps the signed-in session in step with the service: reads it again, exchanges a rejected
// token, signs out and refreshes the quota. A session read remembers the access token it started
// with, and its answer is adopted only while the state still holds that token, so a login made
// meanwhile is not overwritten. New sessions go into the state first and into the store second.
// Follow-up work is detached, so callers do not wait for it.
bool AccountFlow::sessionStillInForce(const std::string& accessToken) const {
    return context_.state.session && context_.state.session->accessToken == accessToken;
}

// False means that nothing was changed. True means the state took the new session, even if the
// controller went away during the save. The token to pass is the one the request began with,
// because an exchange may return a different one. The quota is cleared and requested anew, since
// the old figure was read before this session was adopted.
QCoro::Task<bool> AccountFlow::adoptSession(const std::string& readToken, AuthSession fresh) {
    const MountWatch watch = context_.watch();
    if (!watch || !sessionStillInForce(readToken)) co_return false;
    // Adopt before saving: the write returns at once, and a logout after it
    // clears both the store and the field again.
    context_.update([&](VoiceTypingHomeState& s) {
        s.session = fresh;
        s.usageQuota.reset();
    });
    co_await context_.store.saveAuthSession(fresh);
    if (!watch) co_return true;
    base::detach(configureMacosCloudClipboard());
    refreshUsageQuotaSoon();
    co_return true;
}

// Reads the account with the present token and, if the service rejects the session, tries one
// exchange for a new one. The result tells whether a token is in force at the end, not whether
// this answer was adopted: a newer login that displaced the session also gives true.
QCoro::Task<bool> AccountFlow::refreshAuthSession(AuthSession session) {
    const MountWatch watch = context_.watch();
    const std::string readToken = session.accessToken;
    std::exception_ptr readError;
    try {
        AuthSession fresh = co_await context_.accountClient(session.accessToken).me(session);
        if (!watch) co_return false;
        co_await adoptSession(readToken, std::move(fresh));
        co_return watch && context_.state.hasAuthToken();
    } catch (...) {
        // Kept for use after the block, because the exchange has to be awaited and co_await is not
        // allowed inside a catch handler.
        readError = std::current_exception();
    }
    if (!watch) co_return false;
    if (isSessionRejection(readError)) {
        try {
            AuthSession exchanged = co_await context_.accountClient(std::nullopt).refreshSession(session);
            if (!watch) co_return false;
            co_await adoptSession(readToken, std::move(exchanged));
            co_return watch && context_.state.hasAuthToken();
        } catch (...) {
            kControllerLog.info("auth token refresh failed: " + errorMessage(std::current_exception()));
        }
    } else {
        kControllerLog.info("auth session refresh failed: " + errorMessage(readError));
    }
    if (!watch) co_return false;
    co_await clearExpiredAuthSession(readToken);
    co_return false;
}

// With a token, signs out only the session that token belongs to. With none, signs out whatever
// session is in force.
QCoro::Task<> AccountFlow::clearExpiredAuthSession(std::optional<std::string> failedToken) {
    const MountWatch watch = context_.watch();
    // A newer login replaced the session that failed: it stays.
    if (failedToken && !sessionStillInForce(*failedToken)) co_return;
    // Makes a running refreshAuthStatsAfterUsage stop at its next check, so it cannot bring the
    // session back.
    ++context_.state.authStatsRefreshGeneration;
    context_.update([](VoiceTypingHomeState& s) {
        s.session.reset();
        s.usageQuota.reset();
    });
    LocalStore& store = context_.store;  // outlives the controller
    co_await store.clearAuthSession();
    // Read after the session is cleared, so the list shown matches what the store holds once
    // signed out.
    std::vector<DictationHistory> history = co_await store.loadHistory();
    if (watch) {
        context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(history); });
        base::detach(configureMacosCloudClipboard());
    }
    if (watch.ownerAlive()) refreshUsageQuotaSoon();
}

QCoro::Task<> AccountFlow::refreshUsageQuota() {
    VoiceTypingHomeState& s = context_.state;
    // A call made while another is pending is dropped, not queued. Without the privacy consent no
    // request is sent.
    if (!s.privacyConsentAccepted || s.refreshingUsageQuota) co_return;
    const MountWatch watch = context_.watch();
    const BusyFlag busy(s.refreshingUsageQuota, watch);
    try {
        UsageQuotaStatus quota = co_await context_.api().usageQuota();
        if (watch) context_.update([&](VoiceTypingHomeState& state) { state.usageQuota = std::move(quota); });
    } catch (const std::exception& error) {
        // The last known quota stays in the state when a read fails.
        kControllerLog.info(std::string("usage quota refresh failed: ") + error.what());
    }
}

void AccountFlow::refreshUsageQuotaSoon() { base::detach(refreshUsageQuota()); }

void AccountFlow::refreshAuthStatsSoon() {
    if (context_.state.hasAuthToken()) {
        // Raising the generation retires the run before it: if the count was 4, this run gets 5
        // and the run holding 4 ends at its next check.
        const std::int64_t generation = ++context_.state.authStatsRefreshGeneration;
        base::detach(refreshAuthStatsAfterUsage(*context_.state.session, generation));
    }
    refreshUsageQuotaSoon();
}

// Reads the session three times, since the waits add up: the reads start no earlier than 350, 1750
// and 5350 ms after the call. A failed read is logged and the next wait still follows, but a newer
// run, a sign-out or another login ends the loop.
QCoro::Task<> AccountFlow::refreshAuthStatsAfterUsage(AuthSession session, std::int64_t generation) {
    using std::chrono::milliseconds;
    constexpr std::array<milliseconds, 3> kDelays = {milliseconds(350), milliseconds(1400), milliseconds(3600)};
    const MountWatch watch = context_.watch();
    // The watch is tested first, so the state is not touched once the controller is gone. The
    // session is captured by reference, so the check follows the token assigned at the end of a
    // round.
    const auto current = [&] {
        return watch && context_.state.authStatsRefreshGeneration == generation &&
               sessionStillInForce(session.accessToken);
    };
    for (const milliseconds delay : kDelays) {
        co_await sleepUnlessDisposed(delay);
        if (!current()) co_return;
        try {
            // Passes the state's session and not the local copy, as the state may have been
            // updated during the wait under the same token.
            AuthSession fresh = co_await context_.accountClient(session.accessToken).me(*context_.state.session);
            // Saved only while the read's session is still the current one.
            if (!current()) co_return;
            context_.update([&](VoiceTypingHomeState& s) { s.session = fresh; });
            co_await context_.store.saveAuthSession(fresh);
            if (!watch) co_return;
            // The next round must use and compare the token just stored. With the old one, a
            // changed token would look like another login and end the loop.
            session = std::move(fresh);
        } catch (const std::exception& error) {
            kControllerLog.info(std::string("usage stats refresh failed: ") + error.what());
        }
    }
}

// Differs from adoptSession in leaving the quota and the clipboard configuration alone.
QCoro::Task<> AccountFlow::adoptOverview(const std::string& readToken, AuthSession fresh) {
    if (!context_.watch() || !sessionStillInForce(readToken)) co_return;
    context_.update([&](VoiceTypingHomeState& s) { s.session = fresh; });
    co_await context_.store.saveAuthSession(std::move(fresh));
}

// A failed read or exchange is logged and the present session stays, whereas refreshAuthSession
// ends in a sign-out.
QCoro::Task<> AccountFlow::refreshAccountOverview() {
    if (!context_.state.hasAuthToken()) co_return;
    const MountWatch watch = context_.watch();
    const AuthSession session = *context_.state.session;
    std::exception_ptr readError;
    try {
        AuthSession fresh = co_await context_.accountClient(session.accessToken).me(session);
        co_await adoptOverview(session.accessToken, std::move(fresh));
        co_return;
    } catch (...) {
        readError = std::current_exception();
    }
    if (!isSessionRejection(readError)) {
        kControllerLog.info("account overview refresh failed: " + errorMessage(readError));
        co_return;
    }
    if (!watch) co_return;
    try {
        const AuthSession exchanged = co_await context_.accountClient(std::nullopt).refreshSession(session);
        if (!watch) co_return;
        // The account is read again with the exchanged token before anything is adopted. The
        // adoption is still checked against the original token, as that is the one the state
        // holds.
        AuthSession fresh = co_await context_.accountClient(exchanged.accessToken).me(exchanged);
        co_await adoptOverview(session.accessToken, std::move(fresh));
    } catch (const std::exception& error) {
        kControllerLog.info(std::string("account overview token refresh failed: ") + error.what());
    }
}

// Returns when the timer fires or dispose() wakes it, without saying which, so the caller must
// check its watch afterwards. The entry is stored before the wait so that dispose() can find it,
// and the shared promise outlives the removal of that entry.
QCoro::Task<> AccountFlow::sleepUnlessDisposed(base::Microseconds delay) {
    const std::uint64_t id = ++nextWait_;
    auto woken = std::make_shared<base::SharedPromise<>>();
    waits_[id] = {context_.scheduler.scheduleOnce(delay, [woken] { woken->setValue(); }), woken};
    const MountWatch watch = context_.watch();
    co_await woken->wait();
    // The timer may be the caller: erasing it from its own callback is allowed.
    if (watch.ownerAlive()) waits_.erase(id);
}

void AccountFlow::dispose() {
    // The map is emptied before any promise is set, because a woken waiter may erase its own entry
    // while the loop is still running.
    for (auto& [id, wait] : std::exchange(waits_, {})) {
        // Cancelled before waking, so the timer cannot set the same promise a second time.
        wait.timer.cancel();
        wait.woken->setValue();
    }
}

// The session is read only when signed in, as it may be absent otherwise. Signed out, the token is
// empty and the user id 0, while the sync setting, address and device id are still filled in.
channels::macos_clipboard::ConfigureArguments AccountFlow::cloudClipboardConfiguration() const {
    const VoiceTypingHomeState& s = context_.state;
    const bool signedIn = s.hasAuthToken();
    return {.enabled = s.settings.cloudClipboardSync,
            .baseUrl = std::string(base::trimWhitespace(context_.serviceBaseUrl())),
            .accessToken = signedIn ? s.session->accessToken : std::string(),
            .userId = channels::Value(signedIn ? s.session->user.id : std::int64_t{0}),
            .deviceId = s.anonymousDeviceId};
}

// The arguments come from the state as it is when this runs, so a caller has to update the session
// first.
QCoro::Task<> AccountFlow::configureMacosCloudClipboard() {
    co_await context_.host.call<channels::macos_clipboard::Configure>(cloudClipboardConfiguration(),
                                                                      "configure macos cloud clipboard");
}

}  // namespace orvane::app::controller
