// The service's REST calls and the opening of streaming sessions.
#include "app/services/client/dictation_api_client.h"

#include "app/app_build_info.h"
#include "app/app_config.h"
#include "app/services/client/api_exception.h"
#include "app/services/store/phrase_list_normalization.h"
#include "app/services/client/service_reply.h"
#include "base/qt/read_once_device.h"
#include "base/unicode_text.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>

#include <algorithm>
#include <map>

namespace orvane::app {
namespace {

// Turns each service operation into an HTTP exchange and decodes the reply into the application's
// types. A typical method fills a Call with verb, path, header kind, body and time limit;
// request() makes the Qt request from it, send() runs it, and sendForObject() or sendForNothing()
// throws ApiException unless the reply succeeded. Small converter coroutines then await the JSON
// and build the result. The static coroutines take the client by value, so a running call does not
// depend on the object it was started from. Recording uploads and streaming sessions bypass Call
// and build their requests themselves.
constexpr std::string_view kClientPlatform = "macos";


// Has to run before a body is decoded, or an error reply would be read as a result. The HTTP
// status travels in the exception, so a caller can tell a 401 from a 500.
void requireSuccess(const HttpReply& reply) {
    if (!reply.isSuccess()) throw ApiException(replyErrorMessage(reply), reply.status);
}

// Starting from an explicit object makes an empty list give {} instead of null. If a key is listed
// twice, the later value wins.
base::Json objectBody(std::initializer_list<std::pair<const char*, base::Json>> members) {
    base::Json body = base::Json::object();
    for (const auto& [key, value] : members) body[key] = value;
    return body;
}

// The name goes into the header unescaped, so it must hold no quotes or line breaks. The value is
// the part's body and may hold any bytes.
QHttpPart textPart(const std::string& name, const std::string& value) {
    QHttpPart part;
    part.setRawHeader("Content-Disposition", QByteArray::fromStdString("form-data; name=\"" + name + "\""));
    part.setBody(QByteArray::fromStdString(value));
    return part;
}

// A file name as a quoted-string of Content-Disposition: quotes and line
// breaks would end the header.
std::string quotedFileName(const QString& fileName) {
    // Works byte by byte on UTF-8, which is sound because the bytes of a multi-byte character are
    // all 0x80 or above and cannot be mistaken for a quote or line break. For example, a"b.wav
    // becomes a%22b.wav.
    std::string quoted;
    for (const char c : fileName.toStdString()) {
        if (c == '"') {
            quoted += "%22";
        } else if (c == '\r' || c == '\n') {
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    return quoted;
}

// Builds the upload with the request's text fields first and the recording last. The returned form
// owns the device it reads from, so it must live until the exchange has finished.
std::unique_ptr<QHttpMultiPart> dictationForm(const std::string& recordingPath, const DictationRequest& request,
                                              std::string_view anonymousDeviceId) {
    // Opened before any part is built, so an unreadable recording fails without a request being
    // sent. The error is a plain runtime_error, not an ApiException, because the service reported
    // nothing; it names the file without its directory.
    auto file = std::make_unique<QFile>(QString::fromStdString(recordingPath));
    if (!file->open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot open the recording " + QFileInfo(*file).fileName().toStdString() + ": " +
                                 file->errorString().toStdString());
    }
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : request.formFields(anonymousDeviceId)) form->append(textPart(name, value));
    QHttpPart audio;
    audio.setRawHeader("Content-Disposition",
                       QByteArray::fromStdString("form-data; name=\"audio\"; filename=\"" +
                                                 quotedFileName(QFileInfo(*file).fileName()) + "\""));
    audio.setRawHeader("Content-Type", "application/octet-stream");
    // Streamed from the file, never read whole; read once, so that Qt never
    // uploads a dictation (and spends quota) twice on its own.
    auto body = std::make_unique<base::ReadOnceDevice>(std::move(file));
    audio.setBodyDevice(body.get());
    // setBodyDevice does not take ownership. Making the form the device's parent ties their
    // lifetimes together, so the audio stays readable during the upload and is deleted with the
    // form.
    body.release()->setParent(form.get());
    form->append(audio);
    return form;
}

// The reply's "phrases" list, each text with the code that was sent for it.
std::vector<CustomPhraseEntry> entriesFromTexts(const base::Json& texts, const std::vector<CustomPhraseEntry>& sent) {
    // emplace keeps the first code when a text occurs twice. With "a" sent under code "x", a reply
    // of ["a", "b"] gives "a" with "x" and "b" with an empty code.
    std::map<std::string, std::string> codes;
    for (const CustomPhraseEntry& entry : sent) codes.emplace(entry.text, entry.code);
    std::vector<CustomPhraseEntry> entries;
    for (const base::Json& element : texts) {
        // An element that is not a string becomes an empty text instead of failing the whole
        // reply; the list then goes through normalizePhraseEntries like any other.
        std::string text =
            element.is_string() ? base::trimmedCopy(element.get_ref<const std::string&>()) : std::string();
        const auto code = codes.find(text);
        entries.push_back({text, code == codes.end() ? std::string() : code->second});
    }
    return normalizePhraseEntries(entries);
}

// Owns the pending request through its by-value parameter, so the task lives until it has been
// awaited. A failure of the request passes through to whoever awaits this one.
QCoro::Task<VersionCheckResult> versionCheckFrom(QCoro::Task<base::Json> reply) {
    co_return VersionCheckResult::fromJson(co_await std::move(reply));
}

}  // namespace

// For query values only. "a b+c" becomes "a+b%2Bc"; a literal "%20" in the input is first encoded
// as "%2520", so the replacement cannot touch it.
std::string encodeQueryComponent(std::string_view value) {
    // Blanks are encoded as "+" (form encoding), so a literal "+" must stay "%2B".
    return QUrl::toPercentEncoding(QString::fromUtf8(value.data(), qsizetype(value.size())))
        .replace("%20", "+")
        .toStdString();
}

// For one path segment. Blanks stay "%20", since "+" means a plus sign in a path, and a slash is
// encoded so that an id cannot add segments: "a/b c" becomes "a%2Fb%20c".
std::string encodePathComponent(std::string_view value) {
    return QUrl::toPercentEncoding(QString::fromUtf8(value.data(), qsizetype(value.size())), "!*'()").toStdString();
}

// The network manager and the scheduler are borrowed and must outlive this client, its copies and
// every call still running. Copies share both, which is what lets the coroutines carry their own
// client.
DictationApiClient::DictationApiClient(std::string baseUrl, std::optional<std::string> accessToken,
                                       std::string anonymousDeviceId, QNetworkAccessManager& network,
                                       base::Scheduler& scheduler)
    : endpoint_(std::move(baseUrl)),
      accessToken_(std::move(accessToken)),
      anonymousDeviceId_(std::move(anonymousDeviceId)),
      network_(&network),
      scheduler_(&scheduler) {}

QNetworkRequest DictationApiClient::request(const Call& call) const {
    QNetworkRequest request(endpoint_.url(call.pathAndQuery));
    // Without a token the header is left out entirely, so the request goes out as an anonymous
    // one.
    const auto authorize = [&request](const std::optional<std::string>& token) {
        if (token) request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + *token));
    };
    // The json kind uses the client's own token, trimmed; the two stored kinds use the token
    // carried by the call, exactly as stored, because those calls act on a session handed in by
    // the caller. The none kind sends neither token nor content type.
    switch (call.headers) {
    case Headers::json:
        request.setRawHeader("Content-Type", "application/json");
        authorize(bearerToken(accessToken_, TokenText::Trimmed));
        break;
    case Headers::none:
        break;
    case Headers::storedBearer:
        authorize(bearerToken(call.storedToken, TokenText::AsStored));
        break;
    case Headers::jsonWithStored:
        request.setRawHeader("Content-Type", "application/json");
        authorize(bearerToken(call.storedToken, TokenText::AsStored));
        break;
    }
    return request;
}

// Returns the reply whatever its status; callers check it themselves. The client and the call are
// parameters by value, so both live in the coroutine frame while the exchange is suspended.
QCoro::Task<HttpReply> DictationApiClient::send(DictationApiClient client, Call call) {
    QNetworkRequest request = client.request(call);
    QByteArray body;
    if (call.body) body = QByteArray::fromStdString(base::compactJsonText(*call.body));
    co_return co_await exchangeHttp(*client.network_, *client.scheduler_, std::move(request), call.method,
                                    std::move(body), {call.limit});
}

// The status is checked before the body is parsed, so a failed reply surfaces with the service's
// message and status and not as a JSON error.
QCoro::Task<base::Json> DictationApiClient::sendForObject(DictationApiClient client, Call call) {
    const HttpReply reply = co_await send(std::move(client), std::move(call));
    requireSuccess(reply);
    co_return replyJsonObject(reply);
}

// For calls whose success is the whole answer: the reply's body is not looked at.
QCoro::Task<> DictationApiClient::sendForNothing(DictationApiClient client, Call call) {
    requireSuccess(co_await send(std::move(client), std::move(call)));
}

// Built outside the coroutines: GCC 12 miscompiles braced aggregates holding
// string literals inside a coroutine body.
DictationApiClient::Call DictationApiClient::bareGet(std::string pathAndQuery, Headers headers, base::Microseconds limit) {
    return {HttpMethod::Get, std::move(pathAndQuery), headers, std::nullopt, limit};
}

// Sends the same list in two shapes, plain texts under "phrases" and objects with codes under
// "phrase_entries". Both arguments must therefore come from one list, as in savePhraseEntries.
DictationApiClient::Call DictationApiClient::phraseUpload(const base::Json& texts, const base::Json& objects) {
    return {HttpMethod::Put, "/v1/phrases", Headers::json,
            objectBody({{"project_key", kProjectKey}, {"phrases", texts}, {"phrase_entries", objects}}), kAccountLimit};
}

QCoro::Task<AuthSession> DictationApiClient::sessionFrom(DictationApiClient client, Call call) {
    // The client is copied here, not moved, because its scheduler is needed once more after the
    // reply for the current time.
    const base::Json reply = co_await sendForObject(client, std::move(call));
    co_return AuthSession::fromJson(reply, client.scheduler_->clock().now());
}

QCoro::Task<AuthSession> DictationApiClient::login(std::string username, std::string password) const {
    return sessionFrom(*this, {HttpMethod::Post, "/v1/auth/login", Headers::json,
                               objectBody({{"project_key", kProjectKey}, {"username", username}, {"password", password}}),
                               kAccountLimit});
}

// The phone number fills three fields: user name, phone and display name. The reply is read as a
// session, just as for login, so no separate login has to follow.
QCoro::Task<AuthSession> DictationApiClient::verificationLogin(std::string phone, std::string smsCode,
                                                               std::string password) const {
    return sessionFrom(*this, {HttpMethod::Post, "/v1/auth/register", Headers::json,
                               objectBody({{"project_key", kProjectKey},
                                           {"username", phone},
                                           {"phone", phone},
                                           {"phone_code", smsCode},
                                           {"password", password},
                                           {"display_name", phone}}),
                               kAccountLimit});
}

namespace {
QCoro::Task<std::optional<std::string>> codeFrom(QCoro::Task<base::Json> reply) {
    co_return base::optionalTextOrNone(co_await std::move(reply), "code");
}
}  // namespace

QCoro::Task<std::optional<std::string>> DictationApiClient::sendSmsCode(std::string phone, std::string purpose) const {
    return codeFrom(sendForObject(*this, {HttpMethod::Post, "/v1/auth/sms-code", Headers::json,
                                          objectBody({{"project_key", kProjectKey}, {"phone", phone}, {"purpose", purpose}}),
                                          kAccountLimit}));
}

// Yields no session; the new password takes effect on the service only, and the caller still has
// to log in.
QCoro::Task<> DictationApiClient::resetPassword(std::string phone, std::string smsCode, std::string newPassword) const {
    return sendForNothing(*this, {HttpMethod::Post, "/v1/auth/reset-password", Headers::json,
                                  objectBody({{"project_key", kProjectKey},
                                              {"phone", phone},
                                              {"phone_code", smsCode},
                                              {"password", newPassword}}),
                                  kAccountLimit});
}

QCoro::Task<AuthSession> DictationApiClient::refreshSession(AuthSession session) const {
    const std::string refreshToken = base::trimmedCopy(session.refreshToken);
    if (refreshToken.empty()) {
        // Thrown inside a coroutine, so the error arrives when the task is awaited, just like a
        // failed request, and not from the call itself. The co_return after the throw is never
        // reached but is what makes the lambda a coroutine.
        return []() -> QCoro::Task<AuthSession> {
            throw ApiException("登录已过期，请重新登录", 401);
            co_return AuthSession();
        }();
    }
    return sessionFrom(*this, {HttpMethod::Post, "/v1/auth/refresh", Headers::json,
                               objectBody({{"refresh_token", refreshToken}}), kAccountLimit});
}

namespace {
// Merges a profile reply into the session given. The user object is required; the project key and
// usage statistics are optional, and when absent or of the wrong type their change stays unset.
QCoro::Task<AuthSession> sessionUpdatedFrom(QCoro::Task<base::Json> pending, AuthSession session) {
    const base::Json reply = co_await std::move(pending);
    const base::Json* user = base::presentValue(reply, "user");
    if (user == nullptr || !user->is_object()) {
        // A missing user is reported as null, a wrong one with the value actually received.
        throw base::JsonTypeError("user", "object", user == nullptr ? base::Json() : *user);
    }
    AuthSession::Changes changes;
    changes.user = AppUser::fromJson(*user);
    if (const base::Json* project = base::presentValue(reply, "project"); project && project->is_object()) {
        if (const base::Json* key = base::presentValue(*project, "project_key"); key && key->is_string()) {
            changes.projectKey = key->get<std::string>();
        }
    }
    if (const base::Json* stats = base::presentValue(reply, "usage_stats"); stats && stats->is_object()) {
        changes.usageStats = AppUsageStats::fromJson(*stats);
    }
    co_return session.copyWith(std::move(changes));
}
}  // namespace

QCoro::Task<AuthSession> DictationApiClient::me(AuthSession session) const {
    // Copied out first because the call below also moves the session, and the order in which
    // arguments are evaluated is not fixed; reading the token there could find it already moved
    // from.
    std::string token = session.accessToken;
    return sessionUpdatedFrom(sendForObject(*this, {HttpMethod::Get, "/v1/auth/me", Headers::storedBearer,
                                                    std::nullopt, kAccountLimit, std::move(token)}),
                              std::move(session));
}

// Authorised by the token of the session passed in, not by the client's own, so the account closed
// is the one the caller names.
QCoro::Task<> DictationApiClient::deactivateAccount(AuthSession session, std::string code) const {
    return sendForNothing(*this, {HttpMethod::Post, "/v1/auth/deactivate", Headers::jsonWithStored,
                                  objectBody({{"project_key", kProjectKey}, {"phone_code", base::trimmedCopy(code)}}),
                                  kAccountLimit, session.accessToken});
}

namespace {
QCoro::Task<UsageQuotaStatus> quotaFrom(QCoro::Task<base::Json> pending) {
    const base::Json reply = co_await std::move(pending);
    const base::Json* quota = base::presentValue(reply, "usage_quota");
    // Accepts the quota either nested under "usage_quota" or as the reply object itself; anything
    // but an object under that key also falls back to the whole reply.
    co_return UsageQuotaStatus::fromJson(quota != nullptr && quota->is_object() ? *quota : reply);
}
}  // namespace

QCoro::Task<UsageQuotaStatus> DictationApiClient::usageQuota() const {
    // With the device id " d1 " the query reads "?anonymous_device_id=d1&client_platform=macos".
    // The id is trimmed before encoding, or its blanks would be sent as "+".
    const std::string path = "/v1/account/usage-quota/" + std::string(kProjectKey) +
                             "?anonymous_device_id=" + encodeQueryComponent(base::trimmedCopy(anonymousDeviceId_)) +
                             "&client_platform=" + encodeQueryComponent(kClientPlatform);
    return quotaFrom(sendForObject(*this, {HttpMethod::Get, path, Headers::json, std::nullopt, kAccountLimit}));
}

QCoro::Task<DictationResponse> DictationApiClient::dictate(std::string recordingPath, DictationRequest request) const {
    // This member coroutine holds only a pointer to its object, so it copies the client before the
    // first suspension; the original may then be destroyed while the upload runs.
    const DictationApiClient self = *this;
    QNetworkRequest httpRequest(self.endpoint_.url("/v1/account/dictate"));
    if (const auto token = bearerToken(self.accessToken_, TokenText::Trimmed)) {
        httpRequest.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + *token));
    }
    // The limit covers the wait up to the reply's head. No content type is set above, since a
    // multipart type needs the form's boundary. A recording that cannot be opened throws here, and
    // the error reaches the caller through the task.
    const HttpReply reply = co_await exchangeHttpMultipart(
        *self.network_, *self.scheduler_, std::move(httpRequest),
        dictationForm(recordingPath, request, self.anonymousDeviceId_),
        {kDictationHeadLimit, DeadlineScope::UntilReplyHead});
    requireSuccess(reply);
    co_return DictationResponse::fromJson(replyJsonObject(reply));
}

QCoro::Task<BackendRuntimeConfig> DictationApiClient::runtimeConfig() const {
    const HttpReply reply = co_await send(*this, bareGet("/v1/runtime-config/" + std::string(kProjectKey), Headers::none, kProbeLimit));
    // Uses its own message with the status in it, e.g. "运行配置读取失败 (503)", instead of the text from
    // the reply.
    if (!reply.isSuccess()) {
        throw ApiException("运行配置读取失败 (" + std::to_string(reply.status) + ")", reply.status);
    }
    const base::Json json = replyJson(reply);
    // Checked here so that a successful reply of the wrong shape gives a readable message; this
    // exception carries no status code, unlike the one above.
    if (!json.is_object()) throw ApiException("运行配置格式错误");
    co_return BackendRuntimeConfig::fromJson(json);
}

QCoro::Task<std::string> DictationApiClient::health() const {
    const HttpReply reply =
        co_await send(*this, bareGet("/health", Headers::none, kProbeLimit));
    // The status appears in the text only; statusCode() is empty for this error, so callers cannot
    // branch on it.
    if (!reply.isSuccess()) throw ApiException("后端连接异常 (" + std::to_string(reply.status) + ")");
    const base::Json json = replyJsonObject(reply);
    // "asr_provider" takes precedence, with "provider" as the fallback. Speech "a" and text "b"
    // give "ASR a / 文本 b", speech alone gives "a", and without a speech provider the result is
    // "unknown" even if a text provider is named.
    std::optional<std::string> speech = base::optionalTextOrNone(json, "asr_provider");
    if (!speech) speech = base::optionalTextOrNone(json, "provider");
    const std::string text = base::optionalTextOrNone(json, "text_provider").value_or("");
    const std::string speechProvider = speech.value_or("");
    if (speechProvider.empty()) co_return "unknown";
    if (text.empty()) co_return speechProvider;
    co_return "ASR " + speechProvider + " / 文本 " + text;
}

QCoro::Task<VersionCheckResult> DictationApiClient::checkVersion(std::string buildNumber, std::string currentVersion,
                                                                 std::string platform) const {
    // The channel is fixed to stable. Version "1.2 " and build "12" end the query with
    // "current_version=1.2&build_number=12"; platform is encoded but not trimmed.
    const std::string path =
        "/v1/projects/" + std::string(kProjectKey) + "/versions/check?platform=" + encodeQueryComponent(platform) +
        "&channel=stable&current_version=" + encodeQueryComponent(base::trimmedCopy(currentVersion)) +
        "&build_number=" + encodeQueryComponent(base::trimmedCopy(buildNumber));
    return versionCheckFrom(sendForObject(*this, {HttpMethod::Get, path, Headers::json, std::nullopt, kAccountLimit}));
}

// The device id comes from the client, the other details from the report unchanged. It runs under
// its own time limit, separate from the account calls.
QCoro::Task<> DictationApiClient::reportClientStartup(ClientStartupReport report) const {
    return sendForNothing(*this, {HttpMethod::Post, "/v1/client/startup", Headers::json,
                                  objectBody({{"project_key", kProjectKey},
                                              {"source", "app"},
                                              {"device_id", base::trimmedCopy(anonymousDeviceId_)},
                                              {"os_type", report.osType},
                                              {"os_version", report.osVersion},
                                              {"device_name", report.deviceName},
                                              {"device_model", report.deviceModel},
                                              {"app_version", report.appVersion},
                                              {"install_channel", report.installChannel}}),
                                  kStartupLimit});
}

// The three parameters share one type, so the compiler cannot catch a swap: contact comes before
// content here, though the body lists them the other way round. An empty contact is still sent, as
// an empty text.
QCoro::Task<> DictationApiClient::submitFeedback(std::string category, std::string contact, std::string content) const {
    return sendForNothing(*this, {HttpMethod::Post, "/v1/feedback", Headers::json,
                                  objectBody({{"project_key", kProjectKey},
                                              {"anonymous_device_id", base::trimmedCopy(anonymousDeviceId_)},
                                              {"client_platform", kClientPlatform},
                                              {"app_version", productVersionText()},
                                              {"category", base::trimmedCopy(category)},
                                              {"content", base::trimmedCopy(content)},
                                              {"contact", base::trimmedCopy(contact)}}),
                                  kFeedbackLimit});
}

QCoro::Task<std::vector<CustomPhraseEntry>> DictationApiClient::loadPhraseEntries() const {
    const base::Json reply =
        co_await sendForObject(*this, bareGet("/v1/phrases", Headers::json, kAccountLimit));
    // Prefers the entries with codes and falls back to the plain texts. A reply with neither
    // yields an empty list, unlike savePhraseEntries, which then returns what it sent.
    const base::Json* list = base::presentValue(reply, "phrase_entries");
    if (list == nullptr) list = base::presentValue(reply, "phrases");
    co_return list == nullptr ? std::vector<CustomPhraseEntry>() : normalizePhraseEntries(*list);
}

QCoro::Task<std::vector<CustomPhraseEntry>> DictationApiClient::savePhraseEntries(
    std::vector<CustomPhraseEntry> entries) const {
    // Normalised once up front, so that the upload, the code lookup for a text-only reply and the
    // fallback result all rest on the same list.
    const std::vector<CustomPhraseEntry> sent = normalizePhraseEntries(entries);
    base::Json texts = base::Json::array();
    base::Json objects = base::Json::array();
    for (const CustomPhraseEntry& entry : sent) {
        texts.push_back(entry.text);
        objects.push_back(entry.toJson());
    }
    const base::Json reply = co_await sendForObject(*this, phraseUpload(texts, objects));
    // Tests for an array and not just for presence, so a malformed "phrase_entries" still lets
    // "phrases" be tried.
    if (const base::Json* list = base::presentValue(reply, "phrase_entries"); list && list->is_array()) {
        co_return normalizePhraseEntries(*list);
    }
    // Plain texts carry no codes, so these are restored from the list that was sent.
    if (const base::Json* list = base::presentValue(reply, "phrases"); list && list->is_array()) {
        co_return entriesFromTexts(*list, sent);
    }
    // A reply naming no list says nothing about the account's phrases; an
    // empty answer would make the caller wipe them locally and remotely.
    co_return sent;
}

QCoro::Task<std::vector<CloudClipboardItem>> DictationApiClient::loadClipboardItems() const {
    // Goes through send() and not sendForObject(), because the reply may be a bare array as well
    // as an object.
    const HttpReply reply = co_await send(*this, bareGet("/v1/clipboard/items?since_ms=0&limit=30", Headers::json, kAccountLimit));
    requireSuccess(reply);
    const base::Json json = replyJson(reply);
    // Takes either [..] or {"items": [..]}. The pointer leads into json, which must stay alive
    // until the loop is done.
    const base::Json* list = json.is_object() ? base::presentValue(json, "items") : &json;
    std::vector<CloudClipboardItem> items;
    // Any other shape counts as an empty clipboard, not as an error; likewise the loop skips
    // elements that are not objects, so one bad entry does not lose the rest.
    if (list == nullptr || !list->is_array()) co_return items;
    for (const base::Json& element : *list) {
        if (element.is_object()) items.push_back(CloudClipboardItem::fromJson(element));
    }
    co_return items;
}

QCoro::Task<> DictationApiClient::deleteClipboardItem(std::string id) const {
    // A blank id gives a task that is already finished and sends nothing. Otherwise an empty id
    // would leave a DELETE on the path of the whole collection.
    if (base::trimWhitespace(id).empty()) return []() -> QCoro::Task<> { co_return; }();
    return sendForNothing(*this, {HttpMethod::Delete,
                                  "/v1/clipboard/items/" + encodePathComponent(id) + "?project_key=" +
                                      std::string(kProjectKey),
                                  Headers::json, std::nullopt, kAccountLimit});
}

QCoro::Task<std::shared_ptr<DictationStreamSession>> DictationApiClient::startDictationStream(
    std::shared_ptr<AudioChunkStream> audio, DictationRequest request, TranscriptCallback onTranscript) const {
    // The members are read before the first suspension and handed over in parameters, so the
    // client need not outlive the opening; the scheduler, only referenced, must.
    base::Scheduler& scheduler = *scheduler_;
    // Designated initialisers have to follow the order in which the fields are declared, so a new
    // one cannot be added at an arbitrary place.
    DictationStreamSession::OpenParameters parameters{
        .url = endpoint_.webSocketUrl("/v1/account/dictate/stream"),
        .bearerToken = bearerToken(accessToken_, TokenText::Trimmed),
        .anonymousDeviceId = anonymousDeviceId_,
        .request = std::move(request),
        .onTranscript = std::move(onTranscript),
        .audio = std::move(audio),
    };
    co_return co_await DictationStreamSession::open(scheduler, std::move(parameters));
}

}  // namespace orvane::app
