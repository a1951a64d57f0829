// HTTP and WebSocket test client for the reference service.
#include "tests/tools/reference_service/service_test_client.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkRequest>
#include <QTimer>

namespace orvane::tools::testing {

// Parses without exceptions: a body that is not JSON, an empty one included, gives a discarded
// value that a test can check with is_discarded().
Json Exchange::json() const { return Json::parse(body.toStdString(), nullptr, false); }

// The two parts are joined as plain text, so pathAndQuery brings its own leading slash and its
// query already encoded as a URL needs.
QUrl TestClient::url(const QString& pathAndQuery) const { return QUrl(baseUrl_.toString() + pathAndQuery); }

Exchange TestClient::send(const QByteArray& method, const QString& pathAndQuery, const RequestOptions& options) {
    QNetworkRequest request(url(pathAndQuery));
    if (options.bearer) request.setRawHeader("Authorization", "Bearer " + options.bearer->toUtf8());
    // Zero, the default, sets no transfer timeout, so only the limit in run() bounds the wait.
    if (options.transferTimeout.count() > 0) request.setTransferTimeout(int(options.transferTimeout.count()));
    QByteArray body;
    if (options.json) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        body = QByteArray::fromStdString(options.json->dump());
    }
    return run(network_.sendCustomRequest(request, method, body));
}

Exchange TestClient::sendMultipart(const QString& path, QHttpMultiPart* form, const std::optional<QString>& bearer) {
    QNetworkRequest request(url(path));
    if (bearer) request.setRawHeader("Authorization", "Bearer " + bearer->toUtf8());
    QNetworkReply* reply = network_.post(request, form);
    // The upload reads from the form while it is being sent, so the form has to live as long as
    // the reply. As the reply's child it is freed with it, after run() calls deleteLater(); the
    // caller must not delete it.
    form->setParent(reply);
    return run(reply);
}

// Turns the asynchronous reply into a blocking call by spinning a local event loop until it
// finishes. It takes over the reply and copies out what the test needs before letting it go.
Exchange TestClient::run(QNetworkReply* reply) {
    Exchange exchange;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        // The signal can come more than once for one reply. The starting value of -1 marks "not
        // seen yet", so only the first arrival is timed.
        if (exchange.headAfter.count() < 0) exchange.headAfter = std::chrono::milliseconds(clock.elapsed());
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Keeps a silent server from hanging the test: after 20 seconds the loop ends, and the fields
    // below hold whatever has arrived by then.
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so entering the loop would
    // wait out the whole 20 seconds.
    if (!reply->isFinished()) loop.exec();
    exchange.finishedAfter = std::chrono::milliseconds(clock.elapsed());
    // Without an HTTP response the attribute is an invalid QVariant, which toInt() turns into 0.
    exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    exchange.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    exchange.error = reply->error();
    if (reply->isOpen()) exchange.body = reply->readAll();
    reply->deleteLater();
    return exchange;
}

// Runs the event loop in slices of about 5 ms, because socket signals that change the result of
// done() are delivered only while a loop runs. The condition is tested before the clock, so it is
// checked at least once even with a limit of zero.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) return false;
        QEventLoop loop;
        QTimer::singleShot(5ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

StreamClient::StreamClient() {
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, &socket_, [this](const QString& message) {
        // Text that does not parse is kept as a discarded value, so events_ still has one entry
        // for each text message.
        events_.push_back(Json::parse(message.toStdString(), nullptr, false));
    });
    QObject::connect(&socket_, &QWebSocket::disconnected, &socket_, [this] { closed_ = true; });
    QObject::connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &socket_,
                     [this](QAbstractSocket::SocketError error) { error_ = error; });
}

bool StreamClient::open(const QUrl& url, const std::optional<QString>& bearer) {
    startOpening(url, bearer);
    // Stops early on an error or a close instead of using up the default limit. The result is
    // ignored because the socket state read next settles the answer.
    waitUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState || error_ || closed_; });
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void StreamClient::startOpening(const QUrl& url, const std::optional<QString>& bearer) {
    QNetworkRequest request(url);
    if (bearer) request.setRawHeader("Authorization", "Bearer " + bearer->toUtf8());
    socket_.open(request);
}

void StreamClient::sendJson(const Json& message) { socket_.sendTextMessage(QString::fromStdString(message.dump())); }

void StreamClient::sendBinary(const QByteArray& frame) { socket_.sendBinaryMessage(frame); }

bool StreamClient::waitForEvent(const QString& type, std::chrono::milliseconds limit) {
    return waitUntil(
        [&] {
            // Searches from the first event on each check, so an event that came before the call
            // counts too. Waiting twice for one type does not wait for a second event.
            for (const auto& event : events_) {
                if (event.is_object() && event.value("type", "") == type.toStdString()) return true;
            }
            return false;
        },
        limit);
}

bool StreamClient::waitForClose(std::chrono::milliseconds limit) {
    return waitUntil([this] { return closed_; }, limit);
}

std::vector<std::string> StreamClient::eventTypes() const {
    std::vector<std::string> types;
    // An object without a type adds an empty string, which keeps the positions in line with
    // events().
    for (const auto& event : events_) types.push_back(event.value("type", ""));
    return types;
}

}  // namespace orvane::tools::testing
