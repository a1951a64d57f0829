// HTTP exchanges with a whole-exchange or head-only deadline on the Scheduler.
#include "base/net/http_exchange.h"

#include "base/net/network_error.h"
#include "base/qt/delete_later.h"
#include "base/qt/read_once_device.h"
#include "base/qt/shared_promise.h"
#include "base/qt/with_timeout.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace orvane::base {
namespace {

using ReplyPointer = DeleteLaterPointer<QNetworkReply>;

// Qt names an HTTP status outside 2xx with an error code too (400 is a
// "protocol" error, 404 a "content" one); only the network and proxy layers
// and a malformed reply are failures of the transport.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code >= 1 && code <= 199) || error == QNetworkReply::ProtocolFailure;
}

bool isRedirect(const QVariant& status) {
    return status.isValid() && status.toInt() >= 300 && status.toInt() <= 399;
}

QNetworkRequest prepared(QNetworkRequest request) {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Our own deadline governs; Qt's inactivity limit stays out of the way.
    request.setTransferTimeout(0);
    return request;
}

// A POST is not idempotent: Qt must not send it a second time on its own.
QNetworkReply* postOnce(QNetworkAccessManager& network, QNetworkRequest request, QByteArray body) {
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto device = std::make_unique<ReadOnceDevice>(std::move(body));
    QNetworkReply* reply = network.post(request, device.get());
    device.release()->setParent(reply);
    return reply;
}

QCoro::Task<HttpReply> awaitReply(ReplyPointer reply, Scheduler& scheduler, HttpExchangeLimits limits) {
    SharedPromise<> head;
    SharedPromise<> finished;
    QNetworkReply* const raw = reply.get();
    // The connections point into this frame; they end with it.
    QObject listeners;
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &listeners, [&head] { head.setValue(); });
    QObject::connect(raw, &QNetworkReply::finished, &listeners, [&head, &finished] {
        head.setValue();
        finished.setValue();
    });

    // Qt buffers at most one byte past the limit, so seeing that byte is the
    // first moment the reply is known to be too large, and nothing more is read.
    bool tooLarge = false;
    if (limits.discardBody) {
        QObject::connect(raw, &QNetworkReply::readyRead, &listeners, [raw] { raw->skip(raw->bytesAvailable()); });
    } else if (limits.maxBodyBytes) {
        raw->setReadBufferSize(*limits.maxBodyBytes + 1);
        QObject::connect(raw, &QNetworkReply::readyRead, &listeners, [&tooLarge, raw, max = *limits.maxBodyBytes] {
            if (!tooLarge && raw->bytesAvailable() > max) {
                tooLarge = true;
                raw->abort();
            }
        });
    }

    // The reply goes with its network access, which may go first (a program
    // ending mid-exchange): then the exchange ends with a failure instead of
    // waiting for ever with its deadline armed. The waiters resume from the
    // event loop, not from inside that teardown.
    bool replyGone = false;
    QObject::connect(raw, &QObject::destroyed, &listeners, [&replyGone, &head, &finished, &listeners] {
        replyGone = true;
        QMetaObject::invokeMethod(
            &listeners,
            [&head, &finished] {
                head.setValue();
                finished.setValue();
            },
            Qt::QueuedConnection);
    });

    bool timedOut = false;
    // Lives in this frame too: once we return, the timer is gone.
    TimerHandle deadline = scheduler.scheduleOnce(limits.limit, [&timedOut, &replyGone, raw] {
        if (replyGone) return;
        timedOut = true;
        raw->abort();
    });
    if (limits.scope == DeadlineScope::UntilReplyHead) {
        co_await head.wait();
        if (!timedOut) deadline.cancel();
    }
    co_await finished.wait();
    deadline.cancel();
    if (replyGone) {
        (void)reply.release();  // already deleted
        throw NetworkError("the network access closed before the reply", QNetworkReply::OperationCanceledError);
    }
    if (timedOut) throw TimeoutError(limits.limit);
    if (limits.discardBody) {
        raw->skip(raw->bytesAvailable());
    } else if (tooLarge || (limits.maxBodyBytes && raw->bytesAvailable() > *limits.maxBodyBytes)) {
        throw ReplyTooLarge(*limits.maxBodyBytes);
    }

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (raw->error() == QNetworkReply::ContentReSendError) {
        // Qt rewinds the body for a 307 or 308 even when it will not follow
        // it, and a body that cannot be sent twice fails there: the answer
        // is still the redirect, which the caller refuses like any other.
        if (isRedirect(status)) co_return HttpReply{status.toInt(), raw->rawHeader("Content-Type"), {}};
        throw NetworkError("the connection closed before the reply; the request was not sent again",
                           static_cast<int>(raw->error()));
    }
    if (!status.isValid() || isTransportFailure(raw->error())) {
        throw NetworkError(raw->errorString().toStdString(), static_cast<int>(raw->error()));
    }
    co_return HttpReply{status.toInt(), raw->rawHeader("Content-Type"),
                        raw->readAll()};
}

}  // namespace

QCoro::Task<HttpReply> exchangeHttp(QNetworkAccessManager& network, Scheduler& scheduler,
                                    QNetworkRequest request, HttpMethod method, QByteArray body,
                                    HttpExchangeLimits limits) {
    const QNetworkRequest ready = prepared(std::move(request));
    ReplyPointer reply;
    switch (method) {
    case HttpMethod::Get: reply.reset(network.get(ready)); break;
    case HttpMethod::Post: reply.reset(postOnce(network, ready, std::move(body))); break;
    case HttpMethod::Put: reply.reset(network.put(ready, body)); break;
    case HttpMethod::Delete: reply.reset(network.deleteResource(ready)); break;
    }
    return awaitReply(std::move(reply), scheduler, limits);
}

QCoro::Task<HttpReply> exchangeHttpMultipart(QNetworkAccessManager& network, Scheduler& scheduler,
                                             QNetworkRequest request, std::unique_ptr<QHttpMultiPart> multipart,
                                             HttpExchangeLimits limits) {
    ReplyPointer reply(network.post(prepared(std::move(request)), multipart.get()));
    multipart.release()->setParent(reply.get());
    return awaitReply(std::move(reply), scheduler, limits);
}

}  // namespace orvane::base
