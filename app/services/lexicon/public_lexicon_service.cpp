// One public-lexicon run: consent, identity, version check, download and
// install, then the contributions of the input method's outbox.
#include "app/services/lexicon/public_lexicon_service.h"

#include <QDate>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/pinyin_tables.h"
#include "app/services/client/http_exchange.h"
#include "app/services/client/service_endpoint.h"
#include "base/canonical_json.h"
#include "base/qt/detach.h"
#include "base/outside_json.h"
#include "base/sha256.h"
#include "base/text_fields.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

using base::Json;
using namespace std::chrono_literals;

// Throttles only the version request. A sync inside the interval still goes on to upload
// contributions.
constexpr base::Microseconds kVersionCheckInterval = 30s;
// The three limits are the deadlines handed to exchangeHttp; the payload one is explicitly set to
// cover the whole exchange.
constexpr base::Microseconds kVersionLimit = 12s;
constexpr base::Microseconds kPayloadLimit = 20s;
constexpr base::Microseconds kContributionLimit = 15s;
// 86,400 seconds times 1,000,000. Age is counted in 24-hour periods, not calendar days, so a
// daylight-saving change does not stretch or shrink the window.
constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

// These texts become the message of LexiconSyncError, so a caller of sync() receives them as they
// stand here.
constexpr const char* kUnsupportedFormat = "词库格式不受支持";
constexpr const char* kCountMismatch = "词库条数不一致";
constexpr const char* kInvalidTerm = "词条数据无效";
constexpr const char* kDigestMismatch = "词库校验失败，继续使用旧版";
constexpr const char* kDownloadFailed = "词库下载失败，继续使用已有词库";
constexpr const char* kVersionNotEnabled = "服务器尚未启用版本词库";
constexpr const char* kNotConfirmed = "服务器尚未确认收集新词，记录已保留";

std::string lexiconPath() { return std::string("/v1/projects/") + PublicLexiconService::kProjectKey + "/lexicon"; }

// Makes a base URL with and without its final slash the same text, because the throttle, the
// stored "server" value and the fingerprint all compare it literally. Only one slash is removed.
std::string withoutTrailingSlash(std::string url) {
    if (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool hasLineBreakOrTab(std::string_view text) { return text.find_first_of("\t\r\n") != std::string_view::npos; }

// Accepts a downloaded term only if its text, reading and weight are all present with the right
// type. The reading is not split into syllables here, unlike that of an outbox entry.
bool isValidTerm(const Json& term) {
    if (!term.is_object()) return false;
    const Json* text = base::presentValue(term, "term");
    const Json* reading = base::presentValue(term, "reading");
    const Json* weight = base::presentValue(term, "weight");
    if (text == nullptr || !text->is_string() || reading == nullptr || !reading->is_string()) return false;
    if (weight == nullptr || !base::isJsonInteger(*weight)) return false;
    const std::string& termText = text->get_ref<const std::string&>();
    // The length is in code points, not bytes: 40 common Chinese characters take 120 bytes of
    // UTF-8 and still pass.
    const std::size_t length = base::countCodePoints(termText);
    if (length < 1 || length > 40 || hasLineBreakOrTab(termText)) return false;
    if (hasLineBreakOrTab(reading->get_ref<const std::string&>())) return false;
    // Compared while still unsigned, because a value beyond the signed 64-bit range would change
    // when read as std::int64_t below.
    if (weight->is_number_unsigned() && weight->get<std::uint64_t>() > 1000) return false;
    const std::int64_t value = weight->get<std::int64_t>();
    return value >= 1 && value <= 1000;
}

// A text of the form yyyy-MM-dd with nothing else.
bool isBareDate(std::string_view text) {
    // Tests the shape only. "2024-5-01" fails for having nine bytes, while "2024-02-30" passes and
    // is left to the caller to refuse.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// A bare date is local midnight; a date-time without a zone is local time;
// one with a zone or "Z" names its instant.
std::optional<base::Instant> parseContributionDay(std::string_view text, const base::LocalCalendar& calendar) {
    if (isBareDate(text)) {
        const QDate date = QDate::fromString(QString::fromLatin1(text.data(), qsizetype(text.size())), "yyyy-MM-dd");
        // Catches text that has the right shape but names no real day, such as "2024-02-30".
        if (!date.isValid()) return std::nullopt;
        return calendar.startOfDay(date);
    }
    if (std::optional<base::Instant> instant = base::Instant::parseIso8601(text)) return instant;
    // Appending "Z" is a way to read the date and time fields of a text without a zone. The
    // resulting instant is not the answer yet; it is taken apart as UTC and the same fields are
    // then placed in the calendar's zone. With a calendar at UTC+8, "2024-03-05T08:00:00" is first
    // read as 08:00 UTC, and ends as 08:00 local, which is 00:00 UTC.
    const std::optional<base::Instant> wallClock = base::Instant::parseIso8601(std::string(text) + "Z");
    if (!wallClock) return std::nullopt;
    const QDateTime fields = QDateTime::fromMSecsSinceEpoch(wallClock->millisecondsSinceEpoch(), QTimeZone::utc());
    const QDateTime local(fields.date(), fields.time(), calendar.zone());
    if (!local.isValid()) return std::nullopt;
    return base::LocalCalendar::instantOf(local);
}

// Requires one valid syllable per code point, separated by apostrophes. For a term of two
// characters "ni'hao" matches, while "nihao" is a single field and fails. Whether a syllable
// belongs to its character is not checked.
bool readingMatches(std::string_view term, std::string_view reading) {
    const std::vector<std::string_view> syllables = base::splitFields(reading, '\'');
    if (syllables.size() != base::countCodePoints(term)) return false;
    return std::all_of(syllables.begin(), syllables.end(),
                       [](std::string_view syllable) { return isValidPinyinSyllable(syllable); });
}

// A text value under `key`; empty for a missing or non-text one.
std::string textOrEmpty(const Json& object, const char* key) {
    const Json* value = base::presentValue(object, key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// An entry must pass every test to be uploaded. One that fails is left out without an error, and
// the stored outbox is not changed.
bool isEligible(const Json& entry, base::Instant now, const base::LocalCalendar& calendar) {
    if (!entry.is_object()) return false;
    if (textOrEmpty(entry, "source") != "constructed_phrase") return false;
    const std::int64_t selections = base::lenientInteger(entry, "selection_count");
    if (selections < 2 || selections > 16) return false;
    const std::string term = textOrEmpty(entry, "term");
    const std::size_t length = base::countCodePoints(term);
    if (length < 2 || length > 16) return false;
    if (!readingMatches(term, textOrEmpty(entry, "reading"))) return false;
    const std::optional<base::Instant> day = parseContributionDay(textOrEmpty(entry, "day"), calendar);
    // Future days are refused first, so the difference below is never negative.
    if (!day || *day > now) return false;
    // The division drops the started day: an age of 29 days and 23 hours gives 29 and passes,
    // exactly 30 days gives 30 and is refused.
    if ((now - *day).count() / kMicrosPerDay > 29) return false;
    return base::lenientInteger(entry, "uses") >= 1;
}

// Gives entries that differ only in the order of their top-level members the same text, so
// {"b":1,"a":2} and {"a":2,"b":1} count as equal. Nested objects are not reordered here.
std::string sortedKeysText(const Json& item) {
    if (!item.is_object()) return base::compactJsonText(item);
    std::vector<std::string> keys;
    for (auto member = item.begin(); member != item.end(); ++member) keys.push_back(member.key());
    // UTF-16 order differs from byte order for characters beyond U+FFFF, whose surrogates sort
    // before U+E000. Changing the comparison can change stored fingerprints and cause a repeated
    // upload.
    std::sort(keys.begin(), keys.end(), base::lessInUtf16Order);
    Json sorted = Json::object();
    for (const std::string& key : keys) sorted[key] = item.at(key);
    return base::compactJsonText(sorted);
}

// Sets no Authorization header. Only the contribution upload adds one, so the version and payload
// requests go out without the account's token.
QNetworkRequest jsonRequest(const std::string& baseUrl, const std::string& path) {
    QNetworkRequest request(ServiceEndpoint(baseUrl).url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

// Keeps a missing value apart from an empty text, which the version and server comparisons in
// checkVersion rely on.
std::optional<std::string> optionalStatusText(const Json& object, const char* key) {
    const Json* value = base::presentValue(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

}  // namespace

// What one run decided at its start, kept for every later step.
struct PublicLexiconService::Run {
    std::optional<AuthSession> session;      // none: signed out, or a token unfit for a header
    std::optional<std::string> bearerToken;  // the session's, checked for header use
    std::string baseUrl;
    // The working copy of the stored status: downloadAndInstall changes it in memory and
    // checkVersion writes it back.
    Json status;
    base::Instant now;
    std::int64_t contributorId = 0;
    // Whether the store still holds the version that the status names; false also when the status
    // names none.
    bool installed = false;
};

// The store's clock is dereferenced here, so it must not be null and must outlive the service. A
// missing scheduler throws before the network manager is created.
PublicLexiconService::PublicLexiconService(Collaborators collaborators)
    : store_(collaborators.store),
      clock_(*collaborators.store.clock),
      calendar_(collaborators.store.calendar),
      scheduler_(collaborators.scheduler ? *collaborators.scheduler
                                         : throw std::invalid_argument("PublicLexiconService needs a scheduler")),
      baseUrlOf_(std::move(collaborators.baseUrlOf)),
      network_(std::make_unique<QNetworkAccessManager>()) {}

// Defined here because the header only forward-declares QNetworkAccessManager, and destroying the
// unique_ptr needs the complete type.
PublicLexiconService::~PublicLexiconService() = default;

QCoro::Task<> PublicLexiconService::sync() {
    // Taken before the run starts: a run that ends without waiting clears
    // syncInFlight_ before this line would read it.
    std::shared_ptr<base::SharedPromise<>> run = syncInFlight_;
    if (!run) {
        // Stored in the member before the run starts, so a second caller joins this promise
        // instead of starting a parallel run.
        run = std::make_shared<base::SharedPromise<>>();
        syncInFlight_ = run;
        base::detach(settleRun(run));  // never throws: the outcome goes to the promise
    }
    // The local pointer keeps the promise alive for this waiter after settleRun has reset the
    // member.
    co_await run->wait();
}

// Turns the outcome of runOnce into the promise that the callers of sync() wait on. The promise is
// taken by value so the coroutine holds it until it ends.
QCoro::Task<> PublicLexiconService::settleRun(std::shared_ptr<base::SharedPromise<>> promise) {
    std::exception_ptr failure;
    try {
        co_await runOnce();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before the waiters resume, so one of them may start the next run.
    if (syncInFlight_ == promise) syncInFlight_.reset();
    // The exception was carried out of the handler so that success and failure both clear the
    // member before anyone is woken.
    if (failure) {
        promise->setException(failure);
    } else {
        promise->setValue();
    }
}

Json PublicLexiconService::status() const {
    const std::optional<std::string> text = store_.readLexiconValue("status");
    if (!text) return Json::object();
    // Text that cannot be parsed gives a value that is no object, so it ends as the empty status
    // as well.
    Json status = base::parseOutsideJsonOrDiscarded(*text);
    return status.is_object() ? status : Json::object();
}

// The checks build on each other: the list type is settled before its size is read, and the terms
// are checked before the digest is computed.
Json PublicLexiconService::validatePayload(const Json& payload) {
    const Json* schema = base::presentValue(payload, "schema_version");
    const Json* version = base::presentValue(payload, "version");
    const Json* terms = base::presentValue(payload, "terms");
    const bool schemaOne = schema != nullptr && base::isJsonInteger(*schema) && *schema == 1;
    const bool hasVersion = version != nullptr && version->is_string() && !version->get_ref<const std::string&>().empty();
    if (!schemaOne || !hasVersion || terms == nullptr || !terms->is_array()) throw LexiconSyncError(kUnsupportedFormat);

    const Json* activeCount = base::presentValue(payload, "active_count");
    const bool countMatches = activeCount != nullptr && base::isJsonInteger(*activeCount) &&
                              *activeCount == terms->size();
    // Both conditions must hold: 501 terms fail even with a matching count, and 479 terms
    // announced as 480 fail too. An empty list with a count of 0 passes.
    if (terms->size() > 500 || !countMatches) throw LexiconSyncError(kCountMismatch);

    if (!std::all_of(terms->begin(), terms->end(), isValidTerm)) throw LexiconSyncError(kInvalidTerm);

    // The digest covers the canonical text of the terms alone, not the version or the count. It is
    // compared as text with lower-case hex, so the same digest in upper case is refused.
    const Json* digest = base::presentValue(payload, "sha256");
    if (digest == nullptr || !digest->is_string() ||
        *digest != base::sha256Hex(base::canonicalJsonText(*terms))) {
        throw LexiconSyncError(kDigestMismatch);
    }
    return *terms;
}

bool PublicLexiconService::shouldCheckVersion(std::string_view baseUrl, base::Instant now) const {
    // The last check is kept in memory only, so the first run of a process checks at once, as does
    // a run against another server.
    if (!lastVersionCheckAt_ || lastVersionCheckServer_ != baseUrl) return true;
    // A last check in the future (the clock was set back) holds nothing back.
    const base::Microseconds since = now - *lastVersionCheckAt_;
    // After 29 s the answer is false, at exactly 30 s it is true, and at minus 5 s it is true.
    return since.count() < 0 || since >= kVersionCheckInterval;
}

Json PublicLexiconService::eligibleContributions(const Json& outbox, base::Instant now,
                                                 const base::LocalCalendar& calendar) {
    Json eligible = Json::array();
    if (!outbox.is_array()) return eligible;
    for (const Json& entry : outbox) {
        if (isEligible(entry, now, calendar)) eligible.push_back(entry);
    }
    return eligible;
}

// The base URL is part of the hash, so phrases already sent to one server count as unsent for
// another. Duplicate items are kept and change the result.
std::string PublicLexiconService::contributionFingerprint(const Json& items, std::string_view baseUrl) {
    std::vector<std::string> texts;
    for (const Json& item : items) texts.push_back(sortedKeysText(item));
    std::sort(texts.begin(), texts.end(), base::lessInUtf16Order);
    Json sortedTexts = Json::array();
    for (std::string& text : texts) sortedTexts.push_back(std::move(text));
    return base::sha256Hex(base::compactJsonText(Json::array({std::string(baseUrl), std::move(sortedTexts)})));
}

// The session this run acts for: a token that cannot go into a header (a
// control character in it) counts as signed out, throughout the run.
QCoro::Task<std::optional<AuthSession>> PublicLexiconService::currentIdentity() {
    std::optional<AuthSession> session = co_await store_.loadAuthSession();
    if (session && !bearerToken(session->accessToken, TokenText::Trimmed)) session.reset();
    co_return session;
}

// Without consent the run ends before it reads the session or sends anything. An error in the
// version step also skips the upload of this run, but a sync within the next 30 s skips the check
// and goes straight to the upload.
QCoro::Task<> PublicLexiconService::runOnce() {
    const bool consent = co_await store_.loadPrivacyConsentAccepted();
    if (!consent) co_return;
    Run run;
    run.session = co_await currentIdentity();
    // Uses the same trimming as currentIdentity, so a session that was kept there also yields a
    // token here.
    if (run.session) run.bearerToken = bearerToken(run.session->accessToken, TokenText::Trimmed);
    store_.configureLexiconContribution(run.session);

    const AppSettings settings = co_await store_.loadSettings();
    run.baseUrl = withoutTrailingSlash(baseUrlOf_(settings));
    run.status = status();
    // Read once, so the throttle, the age of the entries and the stored check time all refer to
    // the same instant.
    run.now = clock_.now();
    run.contributorId = store_.lexiconContributorId(run.session);
    if (const std::optional<std::string> version = optionalStatusText(run.status, "version")) {
        run.installed = store_.hasInstalledPublicLexicon(*version);
    }

    if (shouldCheckVersion(run.baseUrl, run.now)) co_await checkVersion(run);
    co_await uploadContributions(run);
}

// Compares the server's version document with the stored status, downloads if needed, and saves
// the status last. An exception on the way leaves the stored status as it was.
QCoro::Task<> PublicLexiconService::checkVersion(Run& run) {
    // Set before the request, so a failed check also waits its 30 s.
    lastVersionCheckAt_ = run.now;
    lastVersionCheckServer_ = run.baseUrl;
    const HttpReply reply = co_await exchangeHttp(*network_, scheduler_, jsonRequest(run.baseUrl, lexiconPath() + "/version"),
                                                  HttpMethod::Get, {}, {kVersionLimit});
    // Redirects are not followed: a 3xx fails here with its status.
    if (reply.status != 200) throw LexiconSyncError("词库版本检查失败 (" + std::to_string(reply.status) + ")");
    const Json document = base::parseOutsideJsonOrDiscarded(std::string_view(reply.body.constData(), reply.body.size()));
    const Json* schema = base::presentValue(document, "schema_version");
    if (!document.is_object() || schema == nullptr || !base::isJsonInteger(*schema) || *schema != 1) {
        throw LexiconSyncError(kVersionNotEnabled);
    }
    // Any difference triggers a download, not just a higher version, so the server can also go
    // back to an earlier one.
    const bool newVersion = optionalStatusText(document, "version") != optionalStatusText(run.status, "version");
    // A status without a server compares unequal to the base URL and therefore counts as another
    // server.
    const bool otherServer = optionalStatusText(run.status, "server") != run.baseUrl;
    // The last condition covers a status that matches the server although the store no longer has
    // that version installed.
    if (newVersion || otherServer || !run.installed) co_await downloadAndInstall(run);

    run.status["checked_ms"] = run.now.millisecondsSinceEpoch();
    store_.writeLexiconValue("status", base::compactJsonText(run.status));
}

QCoro::Task<> PublicLexiconService::downloadAndInstall(Run& run) {
    HttpReply reply;
    try {
        // Bounded in time and in size. Only an oversized reply is translated into the download
        // message; other exceptions from the exchange pass through unchanged.
        reply = co_await exchangeHttp(*network_, scheduler_, jsonRequest(run.baseUrl, lexiconPath()), HttpMethod::Get, {},
                                      {kPayloadLimit, DeadlineScope::WholeExchange, kMaximumPayloadBytes});
    } catch (const ReplyTooLarge&) {
        throw LexiconSyncError(kDownloadFailed);
    }
    if (reply.status != 200) throw LexiconSyncError(kDownloadFailed);
    // Malformed UTF-8 or JSON fails as an unsupported format.
    const Json payload = base::parseOutsideJsonOrDiscarded(std::string_view(reply.body.constData(), reply.body.size()));
    if (!payload.is_object()) throw LexiconSyncError(kUnsupportedFormat);
    // Throws before the store is touched, so a refused payload leaves the installed lexicon in
    // place.
    const Json terms = validatePayload(payload);
    // Cannot fail for a missing member, since validatePayload has already required a non-empty
    // text.
    const std::string version = payload.at("version").get<std::string>();
    store_.installPublicLexicon(version, terms);
    // Changed only after the install returned, so the status does not name a version whose install
    // threw.
    run.status["version"] = version;
    run.status["count"] = terms.size();
    run.status["server"] = run.baseUrl;
}

// Reads session and consent afresh and compares contributor ids, not tokens. A new token that maps
// to the same id does not stop the upload.
QCoro::Task<bool> PublicLexiconService::identityUnchanged(const Run& run) {
    const std::optional<AuthSession> session = co_await currentIdentity();
    if (store_.lexiconContributorId(session) != run.contributorId) co_return false;
    const bool consent = co_await store_.loadPrivacyConsentAccepted();
    co_return consent;
}

QCoro::Task<> PublicLexiconService::uploadContributions(Run& run) {
    // Outbox and sent marker both carry the contributor id, which keeps the entries of different
    // identities apart.
    const std::string outboxKey = "outbox." + std::to_string(run.contributorId);
    const std::optional<std::string> outboxText = store_.readLexiconValue(outboxKey);
    // A missing outbox counts as an empty list and ends the run quietly, while unreadable text is
    // an error.
    const Json outbox = outboxText ? base::parseOutsideJsonOrDiscarded(*outboxText) : Json::array();
    if (!outbox.is_array()) throw LexiconSyncError("the contribution outbox is not a JSON list");

    const Json eligible = eligibleContributions(outbox, run.now, calendar_);
    if (eligible.empty()) co_return;
    const std::string fingerprint = contributionFingerprint(eligible, run.baseUrl);
    const std::string sentKey = "sent.constructed_v2." + std::to_string(run.contributorId);
    // The marker stands for the whole eligible set. One added, changed or expired entry gives a
    // new fingerprint, and then all eligible entries are sent again, including those confirmed
    // before.
    if (store_.readLexiconValue(sentKey) == fingerprint) co_return;

    // Awaits stay out of conditions and conditional expressions: GCC 12
    // mishandles the temporaries there.
    std::optional<std::string> deviceId;
    // Loaded only when signed out, so a request carries either the account's token or the device
    // id, not both.
    if (!run.session) deviceId = co_await store_.loadAnonymousDeviceId();
    for (std::size_t start = 0; start < eligible.size(); start += kBatchSize) {
        // A sign-in, sign-out or withdrawn consent stops the upload quietly.
        const bool unchanged = co_await identityUnchanged(run);
        if (!unchanged) co_return;
        // With 250 entries the batches are 0 to 99, 100 to 199 and 200 to 249; the minimum cuts
        // the last one short.
        const std::size_t end = std::min(start + kBatchSize, eligible.size());
        Json body{{"privacy_accepted", true}, {"project_key", kProjectKey}};
        if (deviceId) body["device_id"] = *deviceId;
        body["items"] = Json(eligible.begin() + static_cast<std::ptrdiff_t>(start),
                             eligible.begin() + static_cast<std::ptrdiff_t>(end));
        QNetworkRequest request = jsonRequest(run.baseUrl, "/v1/lexicon/contributions");
        // This is the token from the start of the run, even if the store has received a newer one
        // since.
        if (run.bearerToken) request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + *run.bearerToken));
        const HttpReply reply = co_await exchangeHttp(*network_, scheduler_, std::move(request), HttpMethod::Post,
                                                      QByteArray::fromStdString(base::compactJsonText(body)),
                                                      {kContributionLimit});
        if (reply.status != 200) {
            throw LexiconSyncError("新词尚未上报成功，记录已保留 (" + std::to_string(reply.status) + ")");
        }
        const Json answer = base::parseOutsideJsonOrDiscarded(std::string_view(reply.body.constData(), reply.body.size()));
        const Json* accepted = base::presentValue(answer, "accepted");
        // The server must confirm exactly the batch size: 49 for a batch of 50 fails the run.
        // Earlier batches have then been delivered but not marked, so a later run sends them
        // again.
        if (accepted == nullptr || !base::isJsonInteger(*accepted) || *accepted != end - start) {
            throw LexiconSyncError(kNotConfirmed);
        }
    }
    // Reached only when the loop has finished. The quiet stop above returns without the marker, so
    // the set still counts as unsent.
    store_.writeLexiconValue(sentKey, fingerprint);
}

}  // namespace orvane::app
