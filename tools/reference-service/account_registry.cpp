// Accounts, sessions, SMS codes and daily character usage, in memory.
#include "tools/reference-service/account_registry.h"

namespace orvane::tools {

// Keeps accounts, token pairs, SMS codes and character usage in maps that last as long as the
// object. Tokens lead to an account id, and the account is then looked up by that id; codes are
// filed by phone and purpose, usage by holder. The two generators passed in are the source of each
// token and code, so the caller decides how they are made. One account exists from the start, with
// its phone number doubling as its username.
AccountRegistry::AccountRegistry(RandomText randomText, RandomCode randomCode)
    : randomText_(std::move(randomText)), randomCode_(std::move(randomCode)) {
    accounts_[DemoAccount::kId] = Account{DemoAccount::kId, QString::fromUtf8(DemoAccount::kPhone),
                                          QString::fromUtf8(DemoAccount::kPhone),
                                          QString::fromUtf8(DemoAccount::kDisplayName),
                                          QString::fromUtf8(DemoAccount::kPassword)};
}

// Walks the accounts, since the map is keyed by id, and returns a copy. Changing that copy does
// not reach the registry, which is why setPassword takes an id.
std::optional<Account> AccountRegistry::findByLogin(const QString& usernameOrPhone) const {
    for (const auto& [id, account] : accounts_) {
        if (account.username == usernameOrPhone || account.phone == usernameOrPhone) return account;
    }
    return std::nullopt;
}

std::optional<Account> AccountRegistry::findByPhone(const QString& phone) const {
    for (const auto& [id, account] : accounts_) {
        if (account.phone == phone) return account;
    }
    return std::nullopt;
}

std::optional<Account> AccountRegistry::findById(std::int64_t id) const {
    const auto found = accounts_.find(id);
    if (found == accounts_.end()) return std::nullopt;
    return found->second;
}

// The phone number fills the username too, so findByLogin matches a new account by it. No
// duplicate check happens here: a caller that needs unique phones has to ask findByPhone first.
Account AccountRegistry::create(const QString& phone, const QString& displayName, const QString& password) {
    const Account account{nextId_++, phone, phone, displayName, password};
    accounts_[account.id] = account;
    return account;
}

// An unknown id is ignored, and the caller gets no sign of it.
void AccountRegistry::setPassword(std::int64_t id, const QString& password) {
    if (auto found = accounts_.find(id); found != accounts_.end()) found->second.password = password;
}

void AccountRegistry::remove(std::int64_t id) {
    accounts_.erase(id);
    // Tokens go with the account; otherwise accountForAccessToken would keep returning an id that
    // findById no longer knows.
    std::erase_if(accessTokens_, [id](const auto& entry) { return entry.second == id; });
    std::erase_if(refreshTokens_, [id](const auto& entry) { return entry.second.first == id; });
}

IssuedTokens AccountRegistry::issueTokens(std::int64_t accountId) {
    IssuedTokens tokens{randomText_(24), randomText_(24)};
    accessTokens_[tokens.accessToken] = accountId;
    // The refresh entry remembers its access token, so that refresh can retire both halves of the
    // pair.
    refreshTokens_[tokens.refreshToken] = {accountId, tokens.accessToken};
    return tokens;
}

std::optional<std::int64_t> AccountRegistry::accountForAccessToken(const QString& token) const {
    const auto found = accessTokens_.find(token);
    if (found == accessTokens_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::pair<std::int64_t, IssuedTokens>> AccountRegistry::refresh(const QString& refreshToken) {
    const auto found = refreshTokens_.find(refreshToken);
    if (found == refreshTokens_.end()) return std::nullopt;
    // This copies the entry, since the next line erases it and references into it would dangle.
    const auto [accountId, oldAccess] = found->second;
    refreshTokens_.erase(found);
    accessTokens_.erase(oldAccess);
    // The old pair is gone by now, so a refresh token works once: a second call with it finds
    // nothing.
    return std::pair{accountId, issueTokens(accountId)};
}

QString AccountRegistry::issueSmsCode(const QString& phone, const QString& purpose) {
    QString code = randomCode_();
    // Phone and purpose form the key together, so a code issued for one purpose does not pass for
    // another, and a new code replaces the earlier one for the same pair.
    smsCodes_[{phone, purpose}] = code;
    return code;
}

// A wrong code leaves the stored one in place. The right one is erased on success, so using it
// again returns false.
bool AccountRegistry::consumeSmsCode(const QString& phone, const QString& purpose, const QString& code) {
    const auto found = smsCodes_.find({phone, purpose});
    if (found == smsCodes_.end() || found->second != code) return false;
    smsCodes_.erase(found);
    return true;
}

std::int64_t AccountRegistry::usedChars(const QString& holder) const {
    const auto found = usedChars_.find(holder);
    return found == usedChars_.end() ? 0 : found->second;
}

// A new holder starts at 0, so adding 120 and then 30 leaves 150, whereas setUsedChars with 30
// would leave 30.
void AccountRegistry::addUsedChars(const QString& holder, std::int64_t chars) { usedChars_[holder] += chars; }

void AccountRegistry::setUsedChars(const QString& holder, std::int64_t chars) { usedChars_[holder] = chars; }

// The password is not among the fields, and email and status are constants, the same for each
// account.
Json AccountRegistry::userJson(const Account& account) {
    return Json{{"id", account.id},
                {"username", account.username.toStdString()},
                {"email", ""},
                {"phone", account.phone.toStdString()},
                {"display_name", account.displayName.toStdString()},
                {"status", "active"}};
}

}  // namespace orvane::tools
