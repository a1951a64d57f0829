// The account's own state: the session in force, the quota last read, the
// anonymous device id, the profile's basics kept on this device and the
// redirect to the login page. Its fields change only through the named
// transitions below; the other parts and the view assembly read them.
//
// Invariants (checked in builds without NDEBUG):
// - an account read (a renewed session, the overview, the usage figures) is
//   adopted only while the session it started with is in force: a later
//   login or a sign-out drops it;
// - a new identity (a login, a sign-out) starts a new generation, so the
//   delayed re-reads of the one before stop, and keeps no quota read for the
//   one before;
// - one redirect to the login page at a time.
#pragma once

#include "app/auth_session.h"
#include "app/usage_quota_status.h"
#include "base/instant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace orvane::app::controller {

// The profile's own basics, kept on this device.
struct ProfileBasics {
    std::string nickname;
    std::string gender;
    std::string birthday;

    bool operator==(const ProfileBasics&) const = default;
};

// What the store holds of the account at start-up.
struct StoredAccount {
    std::optional<AuthSession> session;
    std::string anonymousDeviceId;
    ProfileBasics profile;
};

// Thread use: the main thread.
class AccountState {
public:
    // ---- Reads ----
    const std::optional<AuthSession>& session() const { return session_; }
    // A session exists and its access token, trimmed, is not empty.
    bool hasAuthToken() const;
    // hasAuthToken, and the session has no expiry or expires after `now`.
    bool hasUsableAuthSession(base::Instant now) const;
    // The session holding `accessToken` is the one in force.
    bool sessionInForce(const std::string& accessToken) const {
        return session_ && session_->accessToken == accessToken;
    }
    const std::optional<UsageQuotaStatus>& usageQuota() const { return usageQuota_; }
    // Grows with every new identity and every round of usage re-reads; a
    // re-read that started under an older one is stale.
    std::int64_t authStatsRefreshGeneration() const { return authStatsRefreshGeneration_; }
    const std::string& anonymousDeviceId() const { return anonymousDeviceId_; }
    const ProfileBasics& profileBasics() const { return profile_; }
    const std::string& profileNickname() const { return profile_.nickname; }
    const std::string& profileGender() const { return profile_.gender; }
    const std::string& profileBirthday() const { return profile_.birthday; }
    bool redirectingToLogin() const { return redirectingToLogin_; }

    // ---- Start-up ----
    // The stored account; no quota is known yet.
    void restored(StoredAccount stored);
    // The defaults after a failed load: nobody signed in, no profile; the
    // device id stays.
    void defaultsRestored();

    // ---- Identity ----
    // A login: the new identity replaces any other and its quota.
    void signedIn(AuthSession session);
    // A sign-out, a rejected or an expired session.
    void signedOut();
    // The session in force, renewed by a read or a token exchange that
    // started with `readToken`; its quota is read again.
    void sessionRenewed(const std::string& readToken, AuthSession fresh);
    // The account re-read (its overview and usage figures) that started with
    // `readToken`; the quota stays.
    void overviewRead(const std::string& readToken, AuthSession fresh);
    // A new round of delayed usage re-reads; gives its generation.
    std::int64_t statsRefreshBegins() { return ++authStatsRefreshGeneration_; }

    // ---- Quota and profile ----
    void quotaRead(UsageQuotaStatus quota) { usageQuota_ = std::move(quota); }
    void profileChanged(ProfileBasics profile) { profile_ = std::move(profile); }

    // ---- The redirect to the login page ----
    // False while another redirect runs.
    [[nodiscard]] bool loginRedirectBegins();
    void loginRedirectEnds();

private:
    void identityChanges(std::optional<AuthSession> session);

    std::optional<AuthSession> session_;
    std::optional<UsageQuotaStatus> usageQuota_;  // none: not read since the identity changed
    std::int64_t authStatsRefreshGeneration_ = 0;
    std::string anonymousDeviceId_;
    ProfileBasics profile_;
    bool redirectingToLogin_ = false;
};

}  // namespace orvane::app::controller
