// One HTTP request and its complete reply, bounded by a deadline on the
// Scheduler rather than by the transport's inactivity time-out.
#pragma once

#include "base/scheduler.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class QHttpMultiPart;
class QNetworkAccessManager;

namespace orvane::base {

// A reply whatever its status; transport failures are thrown instead.
struct HttpReply {
    int status = 0;
    QByteArray contentType;  // the "Content-Type" header, empty when absent
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// What the deadline covers.
enum class DeadlineScope {
    WholeExchange,  // sending, the head and every byte of the body
    UntilReplyHead, // sending and the head; the body may then take its time
};

struct HttpExchangeLimits {
    Microseconds limit;
    DeadlineScope scope = DeadlineScope::WholeExchange;
    // The largest body accepted; the exchange is aborted as soon as one byte
    // more has arrived, and nothing beyond that is read. None: no limit.
    std::optional<qint64> maxBodyBytes;
    // Dropped as it arrives, whatever its size, for a caller that reads only
    // the status: the reply's body is then empty and maxBodyBytes unused.
    bool discardBody = false;
};

// What the exchange throws when the reply's body passes maxBodyBytes.
class ReplyTooLarge : public std::runtime_error {
public:
    explicit ReplyTooLarge(qint64 maxBodyBytes)
        : std::runtime_error("the reply is larger than " + std::to_string(maxBodyBytes) + " bytes"),
          maxBodyBytes_(maxBodyBytes) {}
    qint64 maxBodyBytes() const { return maxBodyBytes_; }

private:
    qint64 maxBodyBytes_;
};

enum class HttpMethod { Get, Post, Put, Delete };

// Sends `request` with `method` and `body` (or `multipart`, which the reply
// takes over) and reads the whole reply. Qt sends a request again when the
// connection closes before any reply; a POST never is (it may have taken
// effect), and a multipart is only when none of its body devices refuses to
// rewind (ReadOnceDevice). Redirects are not followed (a 3xx is
// returned like any other status) and TLS errors are never ignored. Throws
// TimeoutError when the deadline passes (the request is aborted),
// ReplyTooLarge past the body limit and NetworkError for a failure of the
// transport. `network` may go first (it deletes its replies): the exchange
// then ends with a NetworkError.
//
// Thread use: the thread of `network` and `scheduler` (the main thread).
QCoro::Task<HttpReply> exchangeHttp(QNetworkAccessManager& network, Scheduler& scheduler,
                                    QNetworkRequest request, HttpMethod method, QByteArray body,
                                    HttpExchangeLimits limits);
QCoro::Task<HttpReply> exchangeHttpMultipart(QNetworkAccessManager& network, Scheduler& scheduler,
                                             QNetworkRequest request, std::unique_ptr<QHttpMultiPart> multipart,
                                             HttpExchangeLimits limits);

}  // namespace orvane::base
