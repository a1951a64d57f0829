// The crash endpoint's upload over Qt Network, bounded by a Scheduler timer so
// tests drive the time-out on virtual time.
#include "shared/crash/crash_uploader.h"

#include "base/json_reader.h"
#include "base/outside_json.h"
#include "base/log_category.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <array>
#include <cassert>
#include <coroutine>
#include <memory>

namespace orvane::crash {
namespace {

constexpr base::LogCategory kUploadLog("crash");

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";

bool isLoopbackHost(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

QNetworkRequest crashRequest(const QUrl& url, const QByteArray& contentType) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

// Suspends until the reply has finished or is gone. The waiting coroutine is
// resumed by the reply's own signal delivery, so on the thread the reply
// lives on: the uploader's, whichever thread that is.
class ReplyFinished {
public:
    explicit ReplyFinished(QPointer<QNetworkReply> reply) : reply_(std::move(reply)) {}

    bool await_ready() const noexcept { return !reply_ || reply_->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiter) {
        waitingOn_ = QThread::currentThread();
        // Whichever signal comes first resumes; the other finds it done.
        const auto resume = [waiter, resumed = std::make_shared<bool>(false)] {
            if (std::exchange(*resumed, true)) return;
            waiter.resume();
        };
        QObject::connect(reply_, &QNetworkReply::finished, reply_, resume);
        QObject::connect(reply_, &QObject::destroyed, reply_, resume);
    }
    void await_resume() const noexcept {
        assert(waitingOn_ == nullptr || waitingOn_ == QThread::currentThread());  // resumed where it waited
    }

private:
    QPointer<QNetworkReply> reply_;
    QThread* waitingOn_ = nullptr;  // null: did not suspend
};

}  // namespace

bool isAllowedCrashBaseUrl(std::string_view baseUrl) {
    const bool https = baseUrl.starts_with(kHttps);
    if (!https && !baseUrl.starts_with(kHttp)) return false;
    const QUrl url(QString::fromUtf8(baseUrl.data(), static_cast<qsizetype>(baseUrl.size())), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    return https || isLoopbackHost(url.host());
}

QUrl crashReportsUrl(std::string_view baseUrl) {
    std::string text(baseUrl);
    while (!text.empty() && text.back() == '/') text.pop_back();
    text += "/v1/crash-reports";
    return QUrl(QString::fromStdString(text), QUrl::StrictMode);
}

bool isAcceptedCrashReply(int status, const QByteArray& body, std::string_view eventId) {
    if (status < 200 || status > 299) return false;
    const base::Json reply =
        base::parseOutsideJsonOrDiscarded(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    if (!reply.is_object()) return false;
    const auto accepted = reply.find("accepted");
    const auto echoed = reply.find("event_id");
    return accepted != reply.end() && accepted->is_boolean() && accepted->get<bool>() && echoed != reply.end() &&
           echoed->is_string() &&
           echoed->get_ref<const std::string&>() == eventId;
}

CrashUploader::CrashUploader(base::Scheduler& scheduler, CrashUploadOptions options)
    : scheduler_(scheduler), options_(std::move(options)), network_(std::make_unique<QNetworkAccessManager>()) {}

CrashUploader::~CrashUploader() {
    // Aborting finishes each reply, which resumes its upload with Refused
    // before the manager (their parent) goes.
    for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) reply->abort();
}

QCoro::Task<CrashUploadResult> CrashUploader::upload(QUrl url, QByteArray body, std::string eventId) {
    // Everything used after the wait lives in this frame: the uploader may be
    // gone by then.
    const QPointer<QNetworkReply> reply = network_->post(crashRequest(url, options_.contentType), body);
    const base::TimerHandle limit = scheduler_.scheduleOnce(options_.exchangeLimit, [reply] {
        if (reply) reply->abort();
    });
    co_await ReplyFinished(reply);
    if (!reply) co_return CrashUploadResult::Refused;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    const bool transportFailed = status == 0;
    reply->deleteLater();
    if (transportFailed) {
        kUploadLog.info() << "crash upload failed: " << reply->errorString().toStdString();
        co_return CrashUploadResult::Refused;
    }
    if (!isAcceptedCrashReply(status, answer, eventId)) {
        kUploadLog.info() << "crash upload refused: status=" << status;
        co_return CrashUploadResult::Refused;
    }
    co_return CrashUploadResult::Accepted;
}

}  // namespace orvane::crash
