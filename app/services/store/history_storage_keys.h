// Which preference key holds the dictation history (and its usage ledger) of
// the identity a session names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/auth_session.h"

namespace orvane::app {

inline constexpr std::string_view kAnonymousHistoryKey = "history.v2.anonymous";
// The single list of older builds, read once by the migration and removed.
inline constexpr std::string_view kLegacyHistoryKey = "history";

// "history.v2.anonymous" for no session, a blank access token, or a user with
// neither a positive id nor an identity text; "history.v2.user." + the id when
// it is positive; else "history.v2.user." + the identity hash.
std::string historyStorageKeyForSession(const std::optional<AuthSession>& session);

// "history.v2.user." + the first 16 hexadecimal digits of the SHA-256 of the
// identity text (the first non-empty of phone, username and email, trimmed and
// lower-cased); none when that text is empty. The access token plays no part.
std::optional<std::string> identityHistoryStorageKey(const AuthSession& session);

// The keys a history load reads for current key `key`: `key`, then the
// identity-hash key of the signed-in session (`identityKey`) when it differs,
// then the anonymous key unless `key` is that key.
std::vector<std::string> historyReadKeys(const std::string& key, const std::optional<std::string>& identityKey);

// The ledger key of a history key: its first "history.v2." replaced by
// "monthly_usage.v1.".
std::string monthlyUsageKeyForHistoryKey(std::string_view historyKey);

}  // namespace orvane::app
