// The account's transitions and the checks of their preconditions.
#include "app/controller/account/account_state.h"

#include "app/controller/controller_log.h"
#include "base/unicode_text.h"

#include <cassert>
#include <utility>

namespace orvane::app::controller {

bool AccountState::hasAuthToken() const {
    // The trimming serves this check only: the stored token keeps its spaces, and sessionInForce
    // compares it untrimmed.
    return session_ && !base::trimWhitespace(session_->accessToken).empty();
}

bool AccountState::hasUsableAuthSession(base::Instant now) const {
    // hasAuthToken comes first because it proves session_ is set before the dereference. An expiry
    // equal to `now` already counts as expired.
    return hasAuthToken() && (!session_->expiresAt || *session_->expiresAt > now);
}

void AccountState::restored(StoredAccount stored) {
    session_ = std::move(stored.session);
    usageQuota_.reset();
    anonymousDeviceId_ = std::move(stored.anonymousDeviceId);
    profile_ = std::move(stored.profile);
}

void AccountState::defaultsRestored() {
    session_.reset();
    usageQuota_.reset();
    profile_ = ProfileBasics{};
}

// Each change of identity is logged (never its tokens): the one line a
// report needs to follow a sign-in.
void AccountState::identityChanges(std::optional<AuthSession> session) {
    kControllerLog.debug(std::string("account: ") + (session_ ? "signed in" : "signed out") + " -> " +
                         (session ? "signed in" : "signed out"));
    // Raised even when the same user signs in again, so a delayed re-read begun earlier finds its
    // generation stale.
    ++authStatsRefreshGeneration_;
    session_ = std::move(session);
    usageQuota_.reset();
}

void AccountState::signedIn(AuthSession session) { identityChanges(std::move(session)); }

void AccountState::signedOut() { identityChanges(std::nullopt); }

// The assert is gone under NDEBUG, so the caller must check sessionInForce(readToken) itself, with
// no suspension between that check and this call. The generation stays, because a renewal is not a
// new identity.
void AccountState::sessionRenewed([[maybe_unused]] const std::string& readToken, AuthSession fresh) {
    assert(sessionInForce(readToken) && "an account read adopted for a session no longer in force");
    session_ = std::move(fresh);
    usageQuota_.reset();
}

void AccountState::overviewRead([[maybe_unused]] const std::string& readToken, AuthSession fresh) {
    assert(sessionInForce(readToken) && "an account read adopted for a session no longer in force");
    session_ = std::move(fresh);
}

// A caller that gets true owns the redirect and must call loginRedirectEnds; until then every
// further call gets false.
bool AccountState::loginRedirectBegins() {
    if (redirectingToLogin_) return false;
    redirectingToLogin_ = true;
    return true;
}

void AccountState::loginRedirectEnds() {
    assert(redirectingToLogin_ && "a login redirect ended that never began");
    redirectingToLogin_ = false;
}

}  // namespace orvane::app::controller
