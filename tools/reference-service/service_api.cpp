// The reference service's REST endpoints: routing, quota, dictation and the
// content endpoints. Account endpoints are in service_api_accounts.cpp.
#include "tools/reference-service/service_api.h"

#include "tools/reference-service/json_http.h"
#include "tools/reference-service/release_feed.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <variant>

namespace orvane::tools {
namespace {

// Answers the REST calls from in-memory state. answer routes by method and path to one handler,
// which identifies the caller from the bearer token where it needs one, checks the input and
// returns a reply. Clipboard items and phrases are kept per account id, while quota use sits in
// the account registry under a holder key that may also stand for an anonymous device. Handlers
// return early on a refusal, before they change that state, so a rejected call stores nothing and
// uses no quota. The clock and the random sources are passed in, so tests can control them.
constexpr int kClipboardDefaultLimit = 30;
constexpr int kClipboardMaxLimit = 100;
// Applies to the decoded image, not to its base64 text, which is about a third longer.
constexpr qsizetype kClipboardMaxImageBytes = 1024 * 1024;
// Counted in UTF-16 units, as QString::size() does, so a character outside the basic plane counts
// twice.
constexpr qsizetype kClipboardMaxTextChars = 20000;
constexpr std::size_t kMaxPhraseEntries = 30;
constexpr std::int64_t kPcmBytesPerMs = 32;  // 16-bit mono at 16000 Hz

// Counts whole Unicode characters for the quota: an emoji stored as a surrogate pair is 1 here but
// 2 in text.size().
std::int64_t codePoints(const QString& text) { return text.toUcs4().size(); }

// Returns the first plain field of that name. File parts are passed over, so an upload that shares
// the name is not read as text, and a missing field gives an empty string.
QString partText(const std::vector<MultipartPart>& parts, const QString& name) {
    for (const auto& part : parts) {
        if (part.name == name && !part.fileName) return QString::fromUtf8(part.body);
    }
    return {};
}

// Sends the same list in two shapes, bare texts and full entries. Each entry must have a "text",
// which normalisedPhrases ensures, since at() throws without it.
Json phraseReply(const Json& entries) {
    Json texts = Json::array();
    for (const auto& entry : entries) texts.push_back(entry.at("text"));
    return Json{{"phrases", texts}, {"phrase_entries", entries}};
}

// Server-side clean-up of an uploaded phrase list: trimmed texts, no blanks or
// repeats, codes of lower-case letters, at most 30 entries.
Json normalisedPhrases(const Json& body) {
    // The richer "phrase_entries" wins when it is an array; the plain "phrases" list is read only
    // otherwise, and the two are never merged.
    Json source = body.contains("phrase_entries") && body.at("phrase_entries").is_array() ? body.at("phrase_entries")
                                                                                           : body.value("phrases", Json::array());
    Json entries = Json::array();
    std::vector<QString> seen;
    for (const auto& item : source) {
        QString text;
        QString code;
        if (item.is_object()) {
            text = textField(item, "text");
            const auto rawCode = textField(item, "code").toLower();
            for (QChar c : rawCode) {
                // Other characters are dropped rather than refused, so a code of "Ab-1c" ends up
                // as "abc".
                if (c >= 'a' && c <= 'z') code += c;
            }
        } else if (item.is_string()) {
            text = QString::fromStdString(item.get<std::string>()).trimmed();
        }
        // Repeats are found by text alone, so the first entry wins and a later one with a
        // different code is lost. Blank and repeated items do not count towards the limit of
        // entries.
        if (text.isEmpty() || std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
        seen.push_back(text);
        entries.push_back(Json{{"text", toStd(text)}, {"code", toStd(code.left(20))}});
        if (entries.size() == kMaxPhraseEntries) break;
    }
    return entries;
}

}  // namespace

ServiceApi::ServiceApi(ClockMs clockMs, AccountRegistry::RandomText randomText, AccountRegistry::RandomCode randomCode)
    : clockMs_(std::move(clockMs)), accounts_(std::move(randomText), std::move(randomCode)) {
    // The default offer is the product's own build, so a version check finds no update until
    // another release is set.
    settings_.release = releaseOf(OfferedVersion::product());
}

// Compares exact routes first, then the prefixes that carry an id or a project key. A known path
// with the wrong method matches nothing and ends in the final 404.
HttpReply ServiceApi::answer(const HttpRequest& request, const std::vector<MultipartPart>& parts) {
    const QString& path = request.path;
    const QByteArray& method = request.method;
    auto is = [&](const char* wantedMethod, const char* wantedPath) {
        return method == wantedMethod && path == QLatin1String(wantedPath);
    };
    if (is("POST", "/v1/auth/login")) return login(request);
    if (is("POST", "/v1/auth/register")) return registerOrSignIn(request);
    if (is("POST", "/v1/auth/sms-code")) return sendSmsCode(request);
    if (is("POST", "/v1/auth/reset-password")) return resetPassword(request);
    if (is("POST", "/v1/auth/refresh")) return refresh(request);
    if (is("GET", "/v1/auth/me")) return me(request);
    if (is("POST", "/v1/auth/deactivate")) return deactivate(request);
    if (is("POST", "/v1/account/dictate")) return dictate(request, parts);
    if (is("GET", "/health")) return health();
    if (is("GET", "/v1/clipboard/items")) return listClipboard(request);
    if (is("POST", "/v1/clipboard/items")) return addClipboardItem(request);
    if (is("GET", "/v1/phrases")) return phrases(request);
    if (is("PUT", "/v1/phrases")) return savePhrases(request);
    if (is("POST", "/v1/feedback")) return feedback(request);
    if (is("POST", "/v1/client/startup")) return clientStartup(request);
    if (is("POST", "/v1/crash-reports")) return crashReport(request);
    if (is("POST", "/v1/lexicon/contributions")) return contributions(request);
    if (is("GET", "/static/terms.html") || is("GET", "/static/privacy.html")) return staticPage(path);

    const QString quotaPrefix = QStringLiteral("/v1/account/usage-quota/");
    const QString configPrefix = QStringLiteral("/v1/runtime-config/");
    // The trailing slash separates "/v1/clipboard/items/5", a single item, from the list path
    // matched above.
    const QString clipboardPrefix = QStringLiteral("/v1/clipboard/items/");
    const QString projectPrefix = QStringLiteral("/v1/projects/");
    if (method == "GET" && path.startsWith(quotaPrefix)) {
        if (path.mid(quotaPrefix.size()) != QLatin1String(kProjectKey)) return detailReply(404, "项目不存在");
        return usageQuota(request);
    }
    if (method == "GET" && path.startsWith(configPrefix)) {
        if (path.mid(configPrefix.size()) != QLatin1String(kProjectKey)) return detailReply(404, "项目不存在");
        // The configuration is returned without looking at the caller's token.
        return jsonReply(200, settings_.runtimeConfig);
    }
    if (method == "DELETE" && path.startsWith(clipboardPrefix)) {
        return deleteClipboardItem(request, path.mid(clipboardPrefix.size()));
    }
    if (method == "GET" && path.startsWith(projectPrefix)) {
        const QString rest = path.mid(projectPrefix.size());
        if (!rest.startsWith(QLatin1String(kProjectKey) + '/')) return detailReply(404, "项目不存在");
        // The extra 1 skips the slash after the key, so the remainder starts without one, as in
        // "lexicon/version".
        return routeProject(request, rest.mid(qsizetype(std::strlen(kProjectKey)) + 1));
    }
    return detailReply(404, "Not Found");
}

// Receives the path after the project key. The method needs no test here because answer only
// forwards GET requests.
HttpReply ServiceApi::routeProject(const HttpRequest& request, const QString& rest) {
    if (rest == "lexicon") return jsonReply(200, lexiconPayload(settings_.lexicon));
    if (rest == "lexicon/version") return jsonReply(200, lexiconVersionDocument(settings_.lexicon));
    if (rest == "versions/check") return versionCheck(request);
    if (rest == "versions/macos/appcast.xml") {
        return HttpReply::text(200, "application/rss+xml; charset=utf-8", appcastXml(settings_.release));
    }
    return detailReply(404, "Not Found");
}

// Separates a caller without a token from one whose token is not accepted: the first gets a
// default Caller and may still use the anonymous endpoints, the second is InvalidToken. Handlers
// open to both refuse only InvalidToken, so a stale login is reported instead of being treated as
// anonymous.
Caller ServiceApi::identify(const HttpRequest& request) const {
    const auto token = bearerToken(request);
    if (!token || token->isEmpty()) return {};
    const auto accountId = accounts_.accountForAccessToken(*token);
    if (!accountId) return {Caller::Kind::InvalidToken, std::nullopt};
    const auto account = accounts_.findById(*accountId);
    // A token can still be known while its account is not found; that counts as an invalid token
    // too.
    if (!account) return {Caller::Kind::InvalidToken, std::nullopt};
    return {Caller::Kind::SignedIn, account};
}

// Gives either the account or a finished 401 reply. Callers must test for the HttpReply first,
// because std::get<Account> throws when the variant holds the refusal.
std::variant<Account, HttpReply> ServiceApi::requireAccount(const HttpRequest& request) const {
    const Caller caller = identify(request);
    if (caller.kind != Caller::Kind::SignedIn) return detailReply(401, "登录已过期，请重新登录");
    return *caller.account;
}

// The prefixes keep accounts and devices apart in one table: account 7 is "user:7" and a device
// called 7 is "device:7". Callers that send no device id share the bare "device:" key.
QString ServiceApi::quotaHolder(const Caller& caller, const QString& anonymousDeviceId) {
    if (caller.account) return QStringLiteral("user:%1").arg(caller.account->id);
    return QStringLiteral("device:") + anonymousDeviceId.trimmed();
}

Json ServiceApi::quotaJson(const Caller& caller, const QString& holder) const {
    const bool signedIn = caller.kind == Caller::Kind::SignedIn;
    const std::int64_t limit = signedIn ? settings_.accountDailyChars : settings_.anonymousDailyChars;
    const std::int64_t used = accounts_.usedChars(holder);
    return Json{{"enabled", true},
                {"authenticated", signedIn},
                {"is_unlimited", false},
                {"limit_mode", "daily"},
                {"reset_period", "day"},
                {"client_platform", "macos"},
                {"limit_chars", limit},
                {"used_chars", used},
                {"remaining_chars", std::max<std::int64_t>(0, limit - used)},
                {"generated_at", clockMs_()}};
}

// Must pick the limit the same way as quotaJson, or the reported remainder and the refusal would
// disagree. Use equal to the limit already counts as exhausted.
bool ServiceApi::quotaExhausted(const Caller& caller, const QString& holder) const {
    const std::int64_t limit =
        caller.kind == Caller::Kind::SignedIn ? settings_.accountDailyChars : settings_.anonymousDailyChars;
    return accounts_.usedChars(holder) >= limit;
}

// Charges the holder in every case but keeps the per-account counters only for signed-in callers.
// The map creates the counters on an account's first dictation.
void ServiceApi::recordDictation(const Caller& caller, const QString& holder, std::int64_t chars) {
    accounts_.addUsedChars(holder, chars);
    if (!caller.account) return;
    UsageCounters& counters = usage_[caller.account->id];
    ++counters.dictateCount;
    counters.dictateTextChars += chars;
}

// The order of checks decides which error a client sees: token, content type, audio, then quota.
// Only a request that passes them all is charged.
HttpReply ServiceApi::dictate(const HttpRequest& request, const std::vector<MultipartPart>& parts) {
    const Caller caller = identify(request);
    if (caller.kind == Caller::Kind::InvalidToken) return detailReply(401, "登录已过期，请重新登录");
    if (!multipartBoundary(request.header("Content-Type").value_or(QByteArray()))) {
        return validationReply("audio", "multipart/form-data expected");
    }
    // The audio must come as a file part; a plain field named "audio" is not enough.
    const auto audio = std::find_if(parts.begin(), parts.end(), [](const MultipartPart& part) {
        return part.name == "audio" && part.fileName.has_value();
    });
    if (audio == parts.end() || audio->body.isEmpty()) return validationReply("audio", "audio file is required");
    const QString holder = quotaHolder(caller, partText(parts, "anonymous_device_id"));
    // The check looks at earlier use only, not at the length of this transcript. With a limit of
    // 100 and 95 used, a text of 20 still goes through, use rises to 115, and the next request is
    // refused.
    if (quotaExhausted(caller, holder)) return detailReply(402, "今日语音额度已用完");

    // The audio is not transcribed: the reply is the configured transcript, whatever was uploaded.
    const QString transcript = settings_.transcript;
    recordDictation(caller, holder, codePoints(transcript));
    const QString language = partText(parts, "language").trimmed();
    // The quota in the metadata is computed after recordDictation, so it already includes this
    // dictation. The duration comes from the size of the audio part: 64000 bytes give 2000 ms.
    return jsonReply(200, Json{{"raw_transcript", toStd(transcript)},
                               {"output_text", toStd(transcript)},
                               {"mode", toStd(partText(parts, "mode"))},
                               {"language", language.isEmpty() ? "auto" : toStd(language)},
                               {"app_context", toStd(partText(parts, "app_context"))},
                               {"tone", toStd(partText(parts, "tone"))},
                               {"provider", "mock"},
                               {"duration_ms", audio->body.size() / kPcmBytesPerMs},
                               {"actions", Json::array({"transcribed"})},
                               {"metadata", Json{{"usage_quota", quotaJson(caller, holder)}}}});
}

// Builds the holder key as dictate does, but takes the device id from the query instead of a form
// field. Both must name the same device for the figures to match.
HttpReply ServiceApi::usageQuota(const HttpRequest& request) {
    const Caller caller = identify(request);
    if (caller.kind == Caller::Kind::InvalidToken) return detailReply(401, "登录已过期，请重新登录");
    const QString deviceId = queryValue(request.query, "anonymous_device_id").value_or(QString());
    return jsonReply(200, Json{{"usage_quota", quotaJson(caller, quotaHolder(caller, deviceId))}});
}

HttpReply ServiceApi::health() const {
    return jsonReply(200, Json{{"status", "ok"}, {"asr_provider", "mock"}, {"text_provider", "mock"}});
}

HttpReply ServiceApi::listClipboard(const HttpRequest& request) {
    auto account = requireAccount(request);
    if (auto* refusal = std::get_if<HttpReply>(&account)) return *refusal;
    const std::int64_t accountId = std::get<Account>(account).id;
    // A missing or unreadable since_ms becomes 0. The comparison below is inclusive, so an item
    // created exactly at that time is returned.
    const std::int64_t since = queryValue(request.query, "since_ms").value_or("0").toLongLong();
    // A limit of 500 becomes 100; a missing, negative or unreadable one becomes 0, which the
    // resize below takes as the default of 30.
    const int limit = std::clamp(queryValue(request.query, "limit").value_or("").toInt(), 0, kClipboardMaxLimit);
    std::vector<Json> items;
    for (const auto& item : clipboard_[accountId]) {
        if (item.at("created_at_ms").get<std::int64_t>() >= since) items.push_back(item);
    }
    // Newest first, with the higher id ahead when two items share a time, so the order does not
    // depend on how they were stored.
    std::stable_sort(items.begin(), items.end(), [](const Json& left, const Json& right) {
        const auto leftTime = left.at("created_at_ms").get<std::int64_t>();
        const auto rightTime = right.at("created_at_ms").get<std::int64_t>();
        if (leftTime != rightTime) return leftTime > rightTime;
        return left.at("id").get<std::int64_t>() > right.at("id").get<std::int64_t>();
    });
    // Cutting after the sort drops the oldest items. The min keeps resize from padding a short
    // list with null entries.
    items.resize(std::min<std::size_t>(items.size(), limit > 0 ? limit : kClipboardDefaultLimit));
    return jsonReply(200, Json{{"items", items}});
}

HttpReply ServiceApi::addClipboardItem(const HttpRequest& request) {
    auto account = requireAccount(request);
    if (auto* refusal = std::get_if<HttpReply>(&account)) return *refusal;
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    const Json& body = std::get<Json>(parsed);
    const QString type = textField(body, "item_type").isEmpty() ? "text" : textField(body, "item_type");
    // The id is only read here and advanced once the item has passed its checks, so a refused item
    // does not use up a number.
    Json item{{"id", nextClipboardId_}, {"item_type", toStd(type)}};
    if (type == "image") {
        const QByteArray encoded = textField(body, "image_base64").toLatin1();
        // With this option a bad character fails the decoding; by default Qt would skip it and
        // accept damaged data.
        const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty()) return validationReply("image_base64", "invalid image data");
        if (decoded.decoded.size() > kClipboardMaxImageBytes) return detailReply(413, "图片过大");
        const QString mime = textField(body, "mime_type");
        // Keeps the base64 text as it was sent, while content_size below is the number of decoded
        // bytes.
        item["image_base64"] = encoded.toStdString();
        item["mime_type"] = mime.isEmpty() ? "image/png" : toStd(mime);
        item["content_size"] = decoded.decoded.size();
    } else if (type == "text") {
        const QString text = body.value("text", Json("")).is_string()
                                 ? QString::fromStdString(body.at("text").get<std::string>()) : QString();
        // Trimming serves only this test; the text is stored with its outer white space.
        if (text.trimmed().isEmpty()) return validationReply("text", "text is required");
        if (text.size() > kClipboardMaxTextChars) return detailReply(413, "文本过长");
        item["text"] = toStd(text);
        // The size is in UTF-8 bytes, unlike the limit above: two Chinese characters count 2 there
        // and 6 here.
        item["content_size"] = text.toUtf8().size();
    } else {
        return validationReply("item_type", "item_type must be text or image");
    }
    item["device_id"] = toStd(textField(body, "device_id"));
    item["platform"] = toStd(textField(body, "platform"));
    // The time comes from the service's clock, not from the client, so items of several devices
    // sort on one scale.
    item["created_at_ms"] = clockMs_();
    ++nextClipboardId_;
    clipboard_[std::get<Account>(account).id].push_back(item);
    return jsonReply(201, item);
}

// Puts an item in place without the checks of addClipboardItem. An id or time already present is
// kept, which lets the caller fix both, and the completed item is returned. The fields that
// listClipboard sorts by must be integers.
Json ServiceApi::seedClipboardItem(std::int64_t accountId, Json item) {
    if (!item.contains("id")) item["id"] = nextClipboardId_++;
    if (!item.contains("created_at_ms")) item["created_at_ms"] = clockMs_();
    clipboard_[accountId].push_back(item);
    return item;
}

HttpReply ServiceApi::deleteClipboardItem(const HttpRequest& request, const QString& id) {
    auto account = requireAccount(request);
    if (auto* refusal = std::get_if<HttpReply>(&account)) return *refusal;
    // Only the caller's own list is searched, so the id of another account's item gives the same
    // 404 as an unknown one.
    auto& items = clipboard_[std::get<Account>(account).id];
    const auto found = std::find_if(items.begin(), items.end(), [&](const Json& item) {
        // Ids are compared as text, so the path needs no number parsing: "5" matches item 5, while
        // "05" and "abc" match nothing.
        return QString::number(item.at("id").get<std::int64_t>()) == id;
    });
    if (found == items.end()) return detailReply(404, "剪贴板条目不存在");
    items.erase(found);
    return jsonReply(200, Json{{"deleted", true}});
}

HttpReply ServiceApi::phrases(const HttpRequest& request) {
    auto account = requireAccount(request);
    if (auto* refusal = std::get_if<HttpReply>(&account)) return *refusal;
    // find is used instead of the index operator so that reading does not create an entry; an
    // account that has saved nothing gets an empty list.
    const auto found = phraseEntries_.find(std::get<Account>(account).id);
    return jsonReply(200, phraseReply(found == phraseEntries_.end() ? Json::array() : found->second));
}

HttpReply ServiceApi::savePhrases(const HttpRequest& request) {
    auto account = requireAccount(request);
    if (auto* refusal = std::get_if<HttpReply>(&account)) return *refusal;
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    const Json entries = normalisedPhrases(std::get<Json>(parsed));
    // The upload replaces the whole list, so an empty one clears it. The reply shows the cleaned
    // entries, which may differ from what was sent.
    phraseEntries_[std::get<Account>(account).id] = entries;
    return jsonReply(200, phraseReply(entries));
}

HttpReply ServiceApi::feedback(const HttpRequest& request) {
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    if (textField(std::get<Json>(parsed), "content").isEmpty()) return validationReply("content", "content is required");
    // The number advances only for accepted feedback; the content itself is not kept here.
    return jsonReply(200, Json{{"ok", true}, {"id", nextFeedbackId_++}});
}

// Checks only that the body parses as a JSON object, then acknowledges it without storing
// anything.
HttpReply ServiceApi::clientStartup(const HttpRequest& request) {
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    return jsonReply(200, Json{{"ok", true}});
}

HttpReply ServiceApi::crashReport(const HttpRequest& request) {
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    const QString eventId = textField(std::get<Json>(parsed), "event_id");
    if (eventId.isEmpty()) {
        // This refusal is built by hand so that it carries "accepted", the same field a client
        // reads on success.
        return jsonReply(422, Json{{"accepted", false}, {"detail", "event_id is required"}});
    }
    return jsonReply(200, Json{{"accepted", true}, {"event_id", toStd(eventId)}});
}

HttpReply ServiceApi::contributions(const HttpRequest& request) {
    const Caller caller = identify(request);
    if (caller.kind == Caller::Kind::InvalidToken) return detailReply(401, "登录已过期，请重新登录");
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    const Json& body = std::get<Json>(parsed);
    // Comparing as Json demands a real true: a missing key, the text "true" and the number 1 are
    // all refused.
    if (body.value("privacy_accepted", Json(false)) != true) return detailReply(403, "未同意隐私政策");
    const auto items = body.find("items");
    if (items == body.end() || !items->is_array()) return validationReply("items", "items must be a list");
    // Reports the length of the list; the items are neither inspected nor stored.
    return jsonReply(200, Json{{"accepted", items->size()}});
}

// The platform must be present, but its value does not change the answer. A missing build number
// is passed on as empty text, which versionCheckReply treats as older than the release.
HttpReply ServiceApi::versionCheck(const HttpRequest& request) const {
    const auto platform = queryValue(request.query, "platform");
    if (!platform || platform->isEmpty()) return validationReply("platform", "platform is required");
    return jsonReply(200, versionCheckReply(settings_.release,
                                            queryValue(request.query, "current_version").value_or(QString()),
                                            queryValue(request.query, "build_number").value_or(QString())));
}

// Any path that does not end in "terms.html" gives the privacy page, so the caller must pass only
// the two known paths.
HttpReply ServiceApi::staticPage(const QString& path) {
    const bool terms = path.endsWith("terms.html");
    const QString title = terms ? QStringLiteral("用户协议") : QStringLiteral("隐私政策");
    // A single arg call fills every %1, which puts the title in the head, the heading and the
    // sentence.
    const QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                                        "<title>%1</title></head><body><h1>%1</h1>"
                                        "<p>这是本地参考服务提供的%1页面，仅供开发与测试使用。</p></body></html>\n")
                             .arg(title);
    return HttpReply::text(200, "text/html; charset=utf-8", html.toUtf8());
}

}  // namespace orvane::tools
