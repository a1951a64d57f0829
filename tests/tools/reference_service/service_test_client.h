// A plain HTTP and WebSocket client for the reference service's tests, built
// on QNetworkAccessManager and QWebSocket and run on the test's event loop.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QHttpMultiPart;

namespace orvane::tools::testing {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

struct Exchange {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    std::chrono::milliseconds headAfter{-1};      // when the head arrived
    std::chrono::milliseconds finishedAfter{-1};  // when the exchange ended

    Json json() const;
};

struct RequestOptions {
    std::optional<QString> bearer;
    std::optional<Json> json;  // sent as the body with Content-Type application/json
    std::chrono::milliseconds transferTimeout{0};
};

class TestClient {
public:
    explicit TestClient(QUrl baseUrl) : baseUrl_(std::move(baseUrl)) {}

    Exchange send(const QByteArray& method, const QString& pathAndQuery, const RequestOptions& options = {});
    Exchange sendMultipart(const QString& path, QHttpMultiPart* form, const std::optional<QString>& bearer);
    QUrl url(const QString& pathAndQuery) const;

private:
    Exchange run(QNetworkReply* reply);

    QUrl baseUrl_;
    QNetworkAccessManager network_;
};

// Runs the event loop until `done` holds or `limit` passes; answers `done()`.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s);

// A WebSocket client that keeps every event it receives.
class StreamClient {
public:
    StreamClient();

    // Connects with an optional bearer token; true once the socket is open,
    // false when it failed (see errorString).
    bool open(const QUrl& url, const std::optional<QString>& bearer);
    // Starts connecting without waiting.
    void startOpening(const QUrl& url, const std::optional<QString>& bearer);
    void sendJson(const Json& message);
    void sendBinary(const QByteArray& frame);
    // Waits for an event of this type; the events so far when it came.
    bool waitForEvent(const QString& type, std::chrono::milliseconds limit = 5s);
    bool waitForClose(std::chrono::milliseconds limit = 5s);

    const std::vector<Json>& events() const { return events_; }
    std::vector<std::string> eventTypes() const;
    bool closed() const { return closed_; }
    std::optional<QAbstractSocket::SocketError> error() const { return error_; }
    QString errorString() const { return socket_.errorString(); }
    QWebSocket& socket() { return socket_; }

private:
    QWebSocket socket_;
    std::vector<Json> events_;
    bool closed_ = false;
    std::optional<QAbstractSocket::SocketError> error_;
};

}  // namespace orvane::tools::testing
