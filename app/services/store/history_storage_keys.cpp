// History and ledger keys per identity.
#include "app/services/store/history_storage_keys.h"

#include <algorithm>

#include <QString>

#include "base/sha256.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Derives preference keys from a session without reading or writing any preference. A positive
// user id is preferred, then a hash of the user's contact details, then the shared anonymous key.
// The other functions work on finished keys: one lists the keys to read for a load, the other maps
// a history key to its usage ledger.
constexpr std::string_view kUserHistoryPrefix = "history.v2.user.";

std::string identityText(const AppUser& user) {
    // The order is the priority, so adding a phone to a user known by email changes the identity
    // text and its hash.
    for (const std::string* field : {&user.phone, &user.username, &user.email}) {
        const std::string_view trimmed = base::trimWhitespace(*field);
        if (trimmed.empty()) continue;
        // Unicode lower-casing, so "Émile" and "émile" are one identity.
        return QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())).toLower().toStdString();
    }
    return {};
}

}  // namespace

std::optional<std::string> identityHistoryStorageKey(const AuthSession& session) {
    const std::string identity = identityText(session.user);
    if (identity.empty()) return std::nullopt;
    // The hash keeps the phone, name or email itself out of the key.
    return std::string(kUserHistoryPrefix) + base::sha256Hex(identity).substr(0, 16);
}

std::string historyStorageKeyForSession(const std::optional<AuthSession>& session) {
    // The token is checked before the id: a session with id 42 but no access token still uses the
    // anonymous key.
    if (!session || !session->hasAccessToken()) return std::string(kAnonymousHistoryKey);
    if (session->user.id > 0) return std::string(kUserHistoryPrefix) + std::to_string(session->user.id);
    return identityHistoryStorageKey(*session).value_or(std::string(kAnonymousHistoryKey));
}

std::vector<std::string> historyReadKeys(const std::string& key, const std::optional<std::string>& identityKey) {
    std::vector<std::string> keys{key};
    // The current key may itself be the identity-hash key; the search keeps it from being read
    // twice.
    if (identityKey && std::find(keys.begin(), keys.end(), *identityKey) == keys.end()) keys.push_back(*identityKey);
    if (key != kAnonymousHistoryKey) keys.emplace_back(kAnonymousHistoryKey);
    return keys;
}

std::string monthlyUsageKeyForHistoryKey(std::string_view historyKey) {
    constexpr std::string_view from = "history.v2.";
    constexpr std::string_view to = "monthly_usage.v1.";
    std::string key(historyKey);
    // "history.v2.user.42" becomes "monthly_usage.v1.user.42"; a key without the prefix, such as
    // "history", comes back unchanged.
    if (const std::size_t at = key.find(from); at != std::string::npos) key.replace(at, from.size(), to);
    return key;
}

}  // namespace orvane::app
