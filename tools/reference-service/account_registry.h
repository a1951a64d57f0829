// Accounts, sessions, SMS codes and daily character usage of the reference
// service, all held in memory for one run.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace orvane::tools {

using Json = nlohmann::ordered_json;

struct Account {
    std::int64_t id = 0;
    QString username;
    QString phone;
    QString displayName;
    QString password;
};

struct DemoAccount {
    static constexpr std::int64_t kId = 1001;
    static constexpr const char* kPhone = "13800138000";
    static constexpr const char* kPassword = "orvane-demo";
    static constexpr const char* kDisplayName = "演示账号";
};

struct IssuedTokens {
    QString accessToken;
    QString refreshToken;
};

// Tokens are drawn from a random source handed in, so every run has its own;
// the reference service uses the system's secure generator.
class AccountRegistry {
public:
    using RandomText = std::function<QString(int bytes)>;
    using RandomCode = std::function<QString()>;

    AccountRegistry(RandomText randomText, RandomCode randomCode);

    std::optional<Account> findByLogin(const QString& usernameOrPhone) const;
    std::optional<Account> findByPhone(const QString& phone) const;
    std::optional<Account> findById(std::int64_t id) const;
    Account create(const QString& phone, const QString& displayName, const QString& password);
    void setPassword(std::int64_t id, const QString& password);
    // Removes the account and every token it holds.
    void remove(std::int64_t id);

    IssuedTokens issueTokens(std::int64_t accountId);
    std::optional<std::int64_t> accountForAccessToken(const QString& token) const;
    // Exchanges a refresh token for new tokens; the old pair stops working.
    std::optional<std::pair<std::int64_t, IssuedTokens>> refresh(const QString& refreshToken);

    // A fresh code for the phone and purpose, replacing an earlier one.
    QString issueSmsCode(const QString& phone, const QString& purpose);
    // True when the code matches the last one issued; a matching code is used up.
    bool consumeSmsCode(const QString& phone, const QString& purpose, const QString& code);

    // Characters dictated today by an account ("user:<id>") or a device ("device:<id>").
    std::int64_t usedChars(const QString& holder) const;
    void addUsedChars(const QString& holder, std::int64_t chars);
    void setUsedChars(const QString& holder, std::int64_t chars);

    static Json userJson(const Account& account);

private:
    RandomText randomText_;
    RandomCode randomCode_;
    std::int64_t nextId_ = DemoAccount::kId + 1;
    std::map<std::int64_t, Account> accounts_;
    std::map<QString, std::int64_t> accessTokens_;
    std::map<QString, std::pair<std::int64_t, QString>> refreshTokens_;  // refresh -> (account, access)
    std::map<std::pair<QString, QString>, QString> smsCodes_;            // (phone, purpose) -> code
    std::map<QString, std::int64_t> usedChars_;
};

}  // namespace orvane::tools
