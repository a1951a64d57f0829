// One client connection of the loopback server.
#include "tools/reference-service/http_connection.h"

#include <QTcpSocket>

namespace orvane::tools {

// Looks for the words inside the header values because Connection may be a list, as in
// "keep-alive, Upgrade". The other handshake fields aren't checked here.
bool isWebSocketUpgrade(const HttpRequest& request) {
    if (request.method != "GET") return false;
    const auto upgrade = request.header("Upgrade");
    const auto connection = request.header("Connection");
    return upgrade && upgrade->toLower().contains("websocket") && connection &&
           connection->toLower().contains("upgrade");
}

// Control runs from `readAvailable` through the parser to either `handOverUpgrade` or `carryOut`,
// which schedules `writeHead`, the body and `finish`. One timer serves in turn as read limit, head
// delay and body pace, so each phase must drop the previous timeout handler before adding its own.
HttpConnection::HttpConnection(QTcpSocket* socket, HttpExchangeHandler& handler, HttpParserLimits limits,
                               QObject* parent)
    : QObject(parent), socket_(socket), handler_(handler), parser_(limits) {
    socket->setParent(this);
    timer_.setSingleShot(true);
    timer_.callOnTimeout(this, [this] { carryOut({HttpReply::json(408, R"({"detail":"request timed out"})")}); });
    timer_.start(kReadLimit);
    // A transaction keeps every byte read, so an upgrade can be handed over
    // with its handshake still unread.
    socket->startTransaction();
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &HttpConnection::abandon);
    // Bytes may have arrived before `readyRead` was connected, and no signal would announce those
    // again.
    readAvailable();
}

void HttpConnection::readAvailable() {
    if (!socket_) return;
    if (answering_) {
        // Unread input would make the close a reset that can destroy the reply in flight.
        socket_->readAll();
        return;
    }
    const auto state = parser_.feed(socket_->readAll());
    // Checked before the upgrade test, so a malformed upgrade request gets an error reply and is
    // never handed over.
    if (state == HttpRequestParser::State::Failed) {
        const QByteArray detail = R"({"detail":")" + parser_.failureReason().toUtf8() + R"("})";
        carryOut({HttpReply::json(parser_.failureStatus(), detail)});
        return;
    }
    if (parser_.headComplete() && isWebSocketUpgrade(parser_.request())) {
        handOverUpgrade();
        return;
    }
    // A client that sent this header may hold its body back until it sees the interim reply. The
    // flag keeps it to one, as this method runs for every batch of body bytes. A body that came
    // along with the head needs none.
    if (state == HttpRequestParser::State::ReadingBody && !continueSent_) {
        const auto expect = parser_.request().header("Expect");
        if (expect && expect->compare("100-continue", Qt::CaseInsensitive) == 0) {
            continueSent_ = true;
            socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
    }
    if (state == HttpRequestParser::State::Complete) requestRead();
}

void HttpConnection::requestRead() {
    HttpRequest request = parser_.request();
    request.peerPort = socket_->peerPort();
    carryOut(handler_.answer(request));
}

void HttpConnection::handOverUpgrade() {
    HttpRequest request = parser_.request();
    request.peerPort = socket_->peerPort();
    if (auto refusal = handler_.screenUpgrade(request)) {
        carryOut(std::move(*refusal));
        return;
    }
    timer_.stop();
    QTcpSocket* socket = socket_;
    // Cut off first, so that later reads or a disconnect of the socket no longer reach this
    // object.
    socket->disconnect(this);
    // Puts the handshake bytes back, so the new owner can read the request from its beginning.
    socket->rollbackTransaction();
    socket_ = nullptr;
    // The socket is still a child of this object, so the handler has to give it another parent
    // before the deferred delete below runs.
    handler_.acceptUpgrade(socket, request);
    deleteLater();
}

void HttpConnection::carryOut(ReplyPlan plan) {
    // From here on `readAvailable` only drains input, so a request is answered once.
    answering_ = true;
    timer_.stop();
    timer_.disconnect(this);
    // Ends the transaction begun in the constructor: the request won't be replayed, and its bytes
    // needn't be kept.
    if (socket_) socket_->commitTransaction();
    plan_ = std::move(plan);
    if (plan_.fault == ConnectionFault::CloseWithoutReply) {
        timer_.callOnTimeout(this, &HttpConnection::finish);
        timer_.start(plan_.headDelay);
        return;
    }
    timer_.callOnTimeout(this, &HttpConnection::writeHead);
    // Even a zero delay goes through the timer, so the head is written from the event loop and not
    // inside the caller.
    timer_.start(plan_.headDelay);
}

void HttpConnection::writeHead() {
    timer_.disconnect(this);
    if (!socket_) return;
    socket_->write(serializeHead(plan_.reply));
    // The head already announced the full body size, which is how the client can tell that the
    // body is incomplete.
    if (plan_.fault == ConnectionFault::CloseAfterHead) {
        // Half the body at most, so the client sees a reply cut short.
        socket_->write(plan_.reply.body.left(plan_.reply.body.size() / 2));
        finish();
        return;
    }
    if (plan_.bodyTrickle.count() <= 0 || plan_.reply.body.isEmpty()) {
        socket_->write(plan_.reply.body);
        finish();
        return;
    }
    // The timer now repeats, one slice per tick: a trickle of 2000 ms gives 10 slices 200 ms
    // apart, the first after 200 ms.
    timer_.setSingleShot(false);
    timer_.callOnTimeout(this, &HttpConnection::writeNextSlice);
    timer_.start(plan_.bodyTrickle / kTrickleSlices);
}

void HttpConnection::writeNextSlice() {
    if (!socket_) return;
    ++slicesWritten_;
    const qsizetype total = plan_.reply.body.size();
    // Computing the end from the total spreads the rounding: 25 bytes end at 2, 5, 7, 10 and so on
    // up to 25. A body of 3 bytes has some empty slices, and the tenth always reaches the end.
    const qsizetype end = slicesWritten_ >= kTrickleSlices ? total : total * slicesWritten_ / kTrickleSlices;
    socket_->write(plan_.reply.body.mid(bodyWritten_, end - bodyWritten_));
    bodyWritten_ = end;
    if (bodyWritten_ >= total) {
        timer_.stop();
        finish();
    }
}

void HttpConnection::finish() {
    timer_.stop();
    if (socket_) {
        socket_->disconnectFromHost();  // flushes what was written first
        // With output still pending the socket stays open for now, and `abandon` deletes this
        // object once it disconnects. A socket already unconnected would send no further signal,
        // so the delete is requested below.
        if (socket_->state() != QAbstractSocket::UnconnectedState) return;  // `disconnected` ends us
    }
    deleteLater();
}

void HttpConnection::abandon() {
    timer_.stop();
    deleteLater();
}

}  // namespace orvane::tools
