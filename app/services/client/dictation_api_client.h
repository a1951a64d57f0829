// The client folder owns the service client: the endpoint and credentials, the
// requests and replies, and the errors a failed exchange is reported as.
//
// The application library's client of the service: sign-in and account, the
// quota, dictation (multipart and streaming), runtime configuration, health,
// the version check, start-up report, feedback, phrases and the clipboard.
#pragma once

#include "app/auth_session.h"
#include "app/backend_runtime_config.h"
#include "app/cloud_clipboard_item.h"
#include "app/custom_phrase_entry.h"
#include "app/dictation_response.h"
#include "app/services/streaming/audio_chunk_stream.h"
#include "app/services/client/dictation_request.h"
#include "app/services/streaming/dictation_stream_session.h"
#include "app/services/client/http_exchange.h"
#include "app/services/client/service_endpoint.h"
#include "app/usage_quota_status.h"
#include "app/version_check_result.h"
#include "base/json_reader.h"
#include "base/scheduler.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace orvane::app {

// What the start-up report says about this installation.
struct ClientStartupReport {
    std::string osType;
    std::string osVersion;
    std::string deviceName;
    std::string deviceModel;
    std::string appVersion;
    std::string installChannel;
};

// Errors: a reply outside 200-299 throws ApiException (its "detail", else
// "后端请求失败 (<status>)", with the status); a time-out throws
// base::TimeoutError; a transport failure NetworkError; a 2xx body that is not
// JSON or not of the expected shape its decode or type error. A base URL that
// is neither https nor http to a loopback host throws InsecureServiceUrl
// before anything is sent.
//
// A client holds no other state than its three values and may be copied and
// dropped freely: every call keeps its own copy while it runs. Nothing is
// retried and no call is cancelled. Thread use: the main thread (that of
// `network` and `scheduler`), both of which must outlive every call but a
// stream's opening, which ends by itself when the scheduler goes first.
class DictationApiClient {
public:
    DictationApiClient(std::string baseUrl, std::optional<std::string> accessToken, std::string anonymousDeviceId,
                       QNetworkAccessManager& network, base::Scheduler& scheduler);

    QCoro::Task<AuthSession> login(std::string username, std::string password) const;
    QCoro::Task<AuthSession> verificationLogin(std::string phone, std::string smsCode, std::string password) const;
    // `purpose`: "verification-login", "reset-password" or "deactivate-account".
    QCoro::Task<std::optional<std::string>> sendSmsCode(std::string phone, std::string purpose) const;
    QCoro::Task<> resetPassword(std::string phone, std::string smsCode, std::string newPassword) const;
    // Fails at once with ApiException("登录已过期，请重新登录", 401) when the
    // session has no refresh token.
    QCoro::Task<AuthSession> refreshSession(AuthSession session) const;
    // The session with the account, project and usage read anew; tokens and
    // expiry kept.
    QCoro::Task<AuthSession> me(AuthSession session) const;
    QCoro::Task<> deactivateAccount(AuthSession session, std::string code) const;
    QCoro::Task<UsageQuotaStatus> usageQuota() const;
    // Uploads the recording at `recordingPath`, streamed from the file. The
    // 120 s limit runs until the reply's head; the body may take longer.
    QCoro::Task<DictationResponse> dictate(std::string recordingPath, DictationRequest request) const;
    QCoro::Task<BackendRuntimeConfig> runtimeConfig() const;
    // "ASR <speech> / 文本 <text>", the speech provider alone, or "unknown".
    QCoro::Task<std::string> health() const;
    // The reply read as the version-check record; a wrongly typed text in it fails.
    QCoro::Task<VersionCheckResult> checkVersion(std::string buildNumber, std::string currentVersion,
                                                 std::string platform) const;
    QCoro::Task<> reportClientStartup(ClientStartupReport report) const;
    QCoro::Task<> submitFeedback(std::string category, std::string contact, std::string content) const;
    QCoro::Task<std::vector<CustomPhraseEntry>> loadPhraseEntries() const;
    // The account's list as the service stored it; when the reply names no
    // list, the normalised entries that were sent.
    QCoro::Task<std::vector<CustomPhraseEntry>> savePhraseEntries(std::vector<CustomPhraseEntry> entries) const;
    QCoro::Task<std::vector<CloudClipboardItem>> loadClipboardItems() const;
    // A blank id sends nothing.
    QCoro::Task<> deleteClipboardItem(std::string id) const;

    // Opens a streaming session (see DictationStreamSession::open); `audio`
    // is none for a session opened ahead of time.
    QCoro::Task<std::shared_ptr<DictationStreamSession>> startDictationStream(
        std::shared_ptr<AudioChunkStream> audio, DictationRequest request, TranscriptCallback onTranscript) const;

    static constexpr base::Microseconds kAccountLimit = std::chrono::seconds(12);
    static constexpr base::Microseconds kDictationHeadLimit = std::chrono::seconds(120);
    static constexpr base::Microseconds kProbeLimit = std::chrono::seconds(5);
    static constexpr base::Microseconds kStartupLimit = std::chrono::seconds(8);
    static constexpr base::Microseconds kFeedbackLimit = std::chrono::seconds(15);

private:
    enum class Headers {
        json,            // "Content-Type" and the trimmed bearer token when usable
        none,            // nothing
        storedBearer,    // only the session's token as stored
        jsonWithStored,  // the JSON headers with the session's token as stored
    };
    struct Call {
        HttpMethod method;
        std::string pathAndQuery;
        Headers headers;
        std::optional<base::Json> body;
        base::Microseconds limit;
        std::optional<std::string> storedToken;  // for storedBearer and jsonWithStored
    };

    static Call bareGet(std::string pathAndQuery, Headers headers, base::Microseconds limit);
    static Call phraseUpload(const base::Json& texts, const base::Json& objects);
    static QCoro::Task<AuthSession> sessionFrom(DictationApiClient client, Call call);
    static QCoro::Task<HttpReply> send(DictationApiClient client, Call call);
    static QCoro::Task<base::Json> sendForObject(DictationApiClient client, Call call);
    static QCoro::Task<> sendForNothing(DictationApiClient client, Call call);
    QNetworkRequest request(const Call& call) const;

    ServiceEndpoint endpoint_;
    std::optional<std::string> accessToken_;
    std::string anonymousDeviceId_;
    QNetworkAccessManager* network_;
    base::Scheduler* scheduler_;
};

// Percent-encoding as a URL query component (a blank becomes "+") and as a
// path segment.
std::string encodeQueryComponent(std::string_view value);
std::string encodePathComponent(std::string_view value);

}  // namespace orvane::app
