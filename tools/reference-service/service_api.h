// The reference service's REST endpoints and the in-memory state behind
// them: accounts, quota, clipboard, phrases, reports, lexicon and releases.
#pragma once

#include "tools/reference-service/account_registry.h"
#include "tools/reference-service/http_message.h"
#include "tools/reference-service/multipart_form.h"
#include "tools/reference-service/public_lexicon.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace orvane::tools {

using Json = nlohmann::ordered_json;

inline constexpr const char* kProjectKey = "duvur-odozu-vidaru";

// What the service answers with; tests change it between requests.
struct ServiceSettings {
    QString transcript = QStringLiteral("今天下午三点开会，请准时参加。");
    Json runtimeConfig = Json{{"asr_input_mode", "stream"}, {"asr_stream_enabled", true}};
    Json release;  // an AppVersionInfo object; see release_feed.h. The product's own by default.
    PublicLexicon lexicon = PublicLexicon::sample();
    std::int64_t accountDailyChars = 5000;
    std::int64_t anonymousDailyChars = 1000;
};

// Who sent a request, from its bearer token.
struct Caller {
    enum class Kind { Anonymous, SignedIn, InvalidToken };
    Kind kind = Kind::Anonymous;
    std::optional<Account> account;
};

class ServiceApi {
public:
    using ClockMs = std::function<std::int64_t()>;

    ServiceApi(ClockMs clockMs, AccountRegistry::RandomText randomText, AccountRegistry::RandomCode randomCode);

    HttpReply answer(const HttpRequest& request, const std::vector<MultipartPart>& parts);

    Caller identify(const HttpRequest& request) const;
    // The quota ledger key of a caller: the account, or the anonymous device.
    static QString quotaHolder(const Caller& caller, const QString& anonymousDeviceId);
    Json quotaJson(const Caller& caller, const QString& holder) const;
    bool quotaExhausted(const Caller& caller, const QString& holder) const;
    // Counts one dictation of `chars` characters against the holder.
    void recordDictation(const Caller& caller, const QString& holder, std::int64_t chars);

    // A signed-in session of the demo account, as login answers it.
    Json demoSession();

    ServiceSettings& settings() { return settings_; }
    AccountRegistry& accounts() { return accounts_; }

    // Puts an item into an account's clipboard as another device's upload
    // would, unchecked (tests and benchmarks fill the list this way); an item
    // without "id" or "created_at_ms" gets the next id or the current time.
    // Gives the stored item.
    Json seedClipboardItem(std::int64_t accountId, Json item);

private:
    struct UsageCounters {
        std::int64_t dictateCount = 0;
        std::int64_t dictateTextChars = 0;
    };

    HttpReply routeProject(const HttpRequest& request, const QString& rest);

    HttpReply login(const HttpRequest& request);
    HttpReply registerOrSignIn(const HttpRequest& request);
    HttpReply sendSmsCode(const HttpRequest& request);
    HttpReply resetPassword(const HttpRequest& request);
    HttpReply refresh(const HttpRequest& request);
    HttpReply me(const HttpRequest& request);
    HttpReply deactivate(const HttpRequest& request);
    HttpReply dictate(const HttpRequest& request, const std::vector<MultipartPart>& parts);
    HttpReply usageQuota(const HttpRequest& request);
    HttpReply health() const;
    HttpReply listClipboard(const HttpRequest& request);
    HttpReply addClipboardItem(const HttpRequest& request);
    HttpReply deleteClipboardItem(const HttpRequest& request, const QString& id);
    HttpReply phrases(const HttpRequest& request);
    HttpReply savePhrases(const HttpRequest& request);
    HttpReply feedback(const HttpRequest& request);
    HttpReply clientStartup(const HttpRequest& request);
    HttpReply crashReport(const HttpRequest& request);
    HttpReply contributions(const HttpRequest& request);
    HttpReply versionCheck(const HttpRequest& request) const;
    static HttpReply staticPage(const QString& path);

    Json sessionJson(const Account& account, const IssuedTokens& tokens) const;
    Json usageStatsJson(std::int64_t accountId) const;
    // The signed-in caller, or the 401 reply refusing the request.
    std::variant<Account, HttpReply> requireAccount(const HttpRequest& request) const;

    ClockMs clockMs_;
    ServiceSettings settings_;
    AccountRegistry accounts_;
    std::map<std::int64_t, UsageCounters> usage_;
    std::map<std::int64_t, std::vector<Json>> clipboard_;  // account -> items, oldest first
    std::int64_t nextClipboardId_ = 1;
    std::map<std::int64_t, Json> phraseEntries_;            // account -> list of {"text", "code"}
    std::int64_t nextFeedbackId_ = 1;
};

}  // namespace orvane::tools
