// Sending one crash event to the service's crash endpoint, and the rule that
// decides whether the service took it.
#pragma once

#include "base/scheduler.h"

#include <QByteArray>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

class QNetworkAccessManager;

namespace orvane::crash {

// Base URLs events may go to: exactly "https://...", or exactly "http://" to
// 127.0.0.1, localhost or ::1. Plain http elsewhere would hand diagnostics to
// anyone on the path.
bool isAllowedCrashBaseUrl(std::string_view baseUrl);

// `baseUrl` with the path component "v1/crash-reports" appended.
QUrl crashReportsUrl(std::string_view baseUrl);

// Accepted: status 200-299 and a JSON object body whose "accepted" is the
// boolean true and whose "event_id" is the string `eventId`.
bool isAcceptedCrashReply(int status, const QByteArray& body, std::string_view eventId);

enum class CrashUploadResult {
    Accepted,
    Refused,  // another status (a redirect included), another body, a transport error or the time-out
};

struct CrashUploadOptions {
    QByteArray contentType = "application/json";
    // Limit on the whole exchange: connection, request, reply and body.
    base::Microseconds exchangeLimit = std::chrono::seconds(20);
};

// One POST per event; redirects are never followed (the redirect reply itself
// is the answer), no cookies are sent or kept, nothing is cached, and TLS
// certificates are verified (errors are never ignored).
//
// Thread use: create, use and destroy on one thread running a Qt event loop,
// the one `scheduler` belongs to (the main thread or the native reporter's
// own); an upload resumes on that thread, from its reply's signals.
// Destroying the uploader aborts uploads in flight, which then finish as
// Refused.
class CrashUploader {
public:
    CrashUploader(base::Scheduler& scheduler, CrashUploadOptions options);
    ~CrashUploader();
    CrashUploader(const CrashUploader&) = delete;
    CrashUploader& operator=(const CrashUploader&) = delete;

    // Callers check the URL with isAllowedCrashBaseUrl first.
    QCoro::Task<CrashUploadResult> upload(QUrl url, QByteArray body, std::string eventId);

private:
    base::Scheduler& scheduler_;
    CrashUploadOptions options_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace orvane::crash
