// One client connection of the loopback server: reads one request, answers
// it as its handler plans (delays, trickled body, dropped connection) or hands
// a WebSocket upgrade on.
#pragma once

#include "tools/reference-service/http_message.h"
#include "tools/reference-service/http_request_parser.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <optional>

class QTcpSocket;

namespace orvane::tools {

enum class ConnectionFault {
    None,
    CloseWithoutReply,  // the connection is closed once the request has been read
    CloseAfterHead,     // the head and part of the body go out, then the connection closes
};

// How one request is answered. The head waits `headDelay`; the body then goes
// out in slices spread over `bodyTrickle` (all at once when zero), so a client
// limit on the whole exchange and one on the head alone can both be met.
struct ReplyPlan {
    HttpReply reply;
    std::chrono::milliseconds headDelay{0};
    std::chrono::milliseconds bodyTrickle{0};
    ConnectionFault fault = ConnectionFault::None;
};

class HttpExchangeHandler {
public:
    virtual ~HttpExchangeHandler() = default;
    virtual ReplyPlan answer(const HttpRequest& request) = 0;
    // A WebSocket upgrade request: a plan refusing it, or none to accept it.
    virtual std::optional<ReplyPlan> screenUpgrade(const HttpRequest& request) = 0;
    // Takes over an accepted upgrade; the socket still holds the unread handshake.
    virtual void acceptUpgrade(QTcpSocket* socket, const HttpRequest& request) = 0;
};

// Lives until the exchange ends, then deletes itself with its socket. The
// handler must outlive every connection (the server parents both).
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, HttpExchangeHandler& handler, HttpParserLimits limits, QObject* parent);

private:
    static constexpr int kTrickleSlices = 10;
    // A request must arrive whole within this time; idle connections end.
    static constexpr std::chrono::seconds kReadLimit{60};

    void readAvailable();
    void requestRead();
    void handOverUpgrade();
    void carryOut(ReplyPlan plan);
    void writeHead();
    void writeNextSlice();
    void finish();
    void abandon();

    QPointer<QTcpSocket> socket_;
    HttpExchangeHandler& handler_;
    HttpRequestParser parser_;
    bool continueSent_ = false;
    bool answering_ = false;
    ReplyPlan plan_;
    qsizetype bodyWritten_ = 0;
    int slicesWritten_ = 0;
    QTimer timer_;
};

bool isWebSocketUpgrade(const HttpRequest& request);

}  // namespace orvane::tools
