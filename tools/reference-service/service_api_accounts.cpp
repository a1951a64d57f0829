// The reference service's account endpoints: sign-in, registration, SMS
// codes, password reset, refresh, account read and deactivation.
#include "tools/reference-service/json_http.h"
#include "tools/reference-service/service_api.h"

namespace orvane::tools {
namespace {

// Handlers here turn a JSON request into changes on the account registry and a JSON reply. Those
// that read a body parse it first and return the parser's refusal unchanged, then check the
// fields, and only then touch accounts. Sign-in, registration and token refresh all end in
// sessionJson, so a client gets the same session shape from each. A code issued by sendSmsCode is
// redeemed under the same phone and purpose by registration, password reset or deactivation.
constexpr int kAccessTokenLifetimeSeconds = 7200;

// These strings are wire values: clients send them as "purpose", and the same constants are used
// to redeem the code.
const QString kVerificationLogin = QStringLiteral("verification-login");
const QString kResetPassword = QStringLiteral("reset-password");
const QString kDeactivateAccount = QStringLiteral("deactivate-account");

// Checks shape only. The plus sign counts towards the length, so "+1234" passes with five
// characters while "1234" fails; an empty string, a space or a hyphen fails too.
bool looksLikePhone(const QString& phone) {
    if (phone.size() < 5 || phone.size() > 20) return false;
    for (QChar c : phone) {
        if (!c.isDigit() && c != '+') return false;
    }
    return true;
}

}  // namespace

Json ServiceApi::usageStatsJson(std::int64_t accountId) const {
    // Looked up with find because the method is const and operator[] would insert; an account with
    // no entry reports zeros.
    const auto found = usage_.find(accountId);
    const UsageCounters counters = found == usage_.end() ? UsageCounters{} : found->second;
    // Today's figure comes from the registry's ledger, under a key such as "user:7" for account 7,
    // while the other counts come from usage_.
    return Json{{"usage_count", counters.dictateCount},
                {"input_count", 0},
                {"dictate_count", counters.dictateCount},
                {"text_action_count", 0},
                {"dictate_text_chars", counters.dictateTextChars},
                {"total_text_chars", counters.dictateTextChars},
                {"today_text_chars", accounts_.usedChars(QStringLiteral("user:%1").arg(accountId))},
                {"last_seen_at", ""}};
}

// The lifetime is only reported to the client here; issueTokens is not given it, so changing the
// constant alone changes just this field.
Json ServiceApi::sessionJson(const Account& account, const IssuedTokens& tokens) const {
    return Json{{"access_token", toStd(tokens.accessToken)},
                {"refresh_token", toStd(tokens.refreshToken)},
                {"token_type", "bearer"},
                {"expires_in", kAccessTokenLifetimeSeconds},
                {"project_key", kProjectKey},
                {"user", AccountRegistry::userJson(account)},
                {"usage_stats", usageStatsJson(account.id)}};
}

// Each call issues new tokens while the account exists; otherwise the caller gets an empty object
// and must not expect "access_token".
Json ServiceApi::demoSession() {
    const auto account = accounts_.findById(DemoAccount::kId);
    if (!account) return Json::object();  // deactivated in this run
    return sessionJson(*account, accounts_.issueTokens(account->id));
}

HttpReply ServiceApi::login(const HttpRequest& request) {
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    // This refers into parsed, which must stay alive as long as body is used.
    const Json& body = std::get<Json>(parsed);
    const QString username = textField(body, "username");
    if (username.isEmpty()) return validationReply("username", "username is required");
    const auto account = accounts_.findByLogin(username);
    // As typed, untrimmed; a missing or non-text password is an empty one.
    const auto given = body.find("password");
    // The is_string test comes first because get<std::string>() throws on another JSON type; a
    // numeric 123456 thus ends in the 401 below.
    const QString password =
        given != body.end() && given->is_string() ? QString::fromStdString(given->get<std::string>()) : QString();
    // An account made by SMS code has no password: an empty one never signs in.
    if (!account || password.isEmpty() || account->password.isEmpty() || account->password != password) {
        // An unknown login and a wrong password get the same answer, so the reply does not tell
        // which one failed.
        return detailReply(401, "账号或密码错误");
    }
    return jsonReply(200, sessionJson(*account, accounts_.issueTokens(account->id)));
}

// Signs in with an SMS code, creating the account on first use.
HttpReply ServiceApi::registerOrSignIn(const HttpRequest& request) {
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    const Json& body = std::get<Json>(parsed);
    const QString phone = textField(body, "phone");
    if (!looksLikePhone(phone)) return validationReply("phone", "invalid phone number");
    if (!accounts_.consumeSmsCode(phone, kVerificationLogin, textField(body, "phone_code"))) {
        return detailReply(400, "验证码错误或已过期");
    }
    auto account = accounts_.findByPhone(phone);
    // The password and display name matter only when the account is created; for a known phone
    // they are ignored. An empty password is accepted, and such an account cannot use login until
    // one is set.
    if (!account) {
        const QString password = textField(body, "password");
        const QString displayName = textField(body, "display_name");
        account = accounts_.create(phone, displayName.isEmpty() ? phone : displayName, password);
    }
    return jsonReply(200, sessionJson(*account, accounts_.issueTokens(account->id)));
}

HttpReply ServiceApi::sendSmsCode(const HttpRequest& request) {
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    const Json& body = std::get<Json>(parsed);
    const QString phone = textField(body, "phone");
    const QString purpose = textField(body, "purpose");
    if (!looksLikePhone(phone)) return validationReply("phone", "invalid phone number");
    if (purpose != kVerificationLogin && purpose != kResetPassword && purpose != kDeactivateAccount) {
        return validationReply("purpose", "unknown purpose");
    }
    // Sign-in codes must go out to unknown phones, since registerOrSignIn creates the account; the
    // other two purposes need an existing one.
    if (purpose != kVerificationLogin && !accounts_.findByPhone(phone)) return detailReply(404, "该手机号未注册");
    // A development service hands the code back instead of texting it.
    return jsonReply(200, Json{{"sent", true}, {"code", toStd(accounts_.issueSmsCode(phone, purpose))}});
}

HttpReply ServiceApi::resetPassword(const HttpRequest& request) {
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    const Json& body = std::get<Json>(parsed);
    const QString phone = textField(body, "phone");
    const QString password = textField(body, "password");
    // This check and the account lookup come before consumeSmsCode, so a short password or unknown
    // phone is refused without touching the code.
    if (password.size() < 6) return validationReply("password", "password must have at least 6 characters");
    const auto account = accounts_.findByPhone(phone);
    if (!account) return detailReply(404, "该手机号未注册");
    if (!accounts_.consumeSmsCode(phone, kResetPassword, textField(body, "phone_code"))) {
        return detailReply(400, "验证码错误或已过期");
    }
    accounts_.setPassword(account->id, password);
    return jsonReply(200, Json{{"ok", true}});
}

HttpReply ServiceApi::refresh(const HttpRequest& request) {
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    const auto refreshed = accounts_.refresh(textField(std::get<Json>(parsed), "refresh_token"));
    if (!refreshed) return detailReply(401, "登录已过期，请重新登录");
    const auto account = accounts_.findById(refreshed->first);
    // The account is looked up again because the token yields only an id; if none is found, the
    // client gets the same 401 as for a refused token.
    if (!account) return detailReply(401, "登录已过期，请重新登录");
    // Uses the pair that refresh returned; calling issueTokens here would create a second one.
    return jsonReply(200, sessionJson(*account, refreshed->second));
}

HttpReply ServiceApi::me(const HttpRequest& request) {
    auto account = requireAccount(request);
    if (auto* refusal = std::get_if<HttpReply>(&account)) return *refusal;
    const Account& signedIn = std::get<Account>(account);
    return jsonReply(200, Json{{"user", AccountRegistry::userJson(signedIn)},
                               {"project", Json{{"project_key", kProjectKey}}},
                               {"usage_stats", usageStatsJson(signedIn.id)}});
}

HttpReply ServiceApi::deactivate(const HttpRequest& request) {
    auto account = requireAccount(request);
    if (auto* refusal = std::get_if<HttpReply>(&account)) return *refusal;
    const Account& signedIn = std::get<Account>(account);
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    // The phone comes from the signed-in account, not the body, so a code requested for another
    // number does not fit.
    if (!accounts_.consumeSmsCode(signedIn.phone, kDeactivateAccount, textField(std::get<Json>(parsed), "phone_code"))) {
        return detailReply(400, "验证码错误或已过期");
    }
    // signedIn refers to the local copy held in account, so its id stays usable after the removal.
    // State kept per account in further maps needs its own erase here; erasing an absent key does
    // nothing.
    accounts_.remove(signedIn.id);
    usage_.erase(signedIn.id);
    clipboard_.erase(signedIn.id);
    phraseEntries_.erase(signedIn.id);
    return jsonReply(200, Json{{"ok", true}});
}

}  // namespace orvane::tools
