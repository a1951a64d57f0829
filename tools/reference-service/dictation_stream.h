// One streaming dictation over a WebSocket: start message, "ready", audio
// frames, finish, and the scripted or default events in answer.
#pragma once

#include "tools/reference-service/http_message.h"
#include "tools/reference-service/service_api.h"
#include "tools/reference-service/service_script.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

class QWebSocket;

namespace orvane::tools {

struct StreamFrame {
    enum class Kind { Text, Binary };
    Kind kind = Kind::Text;
    qsizetype size = 0;
    QByteArray head;  // a text frame whole; the first 64 bytes of a binary frame
};

// Everything one stream saw, in order, for tests to read.
struct StreamRecord {
    HttpRequest upgrade;               // the handshake request
    std::vector<StreamFrame> received; // frames from the client
    QByteArray audio;                  // the binary frames' bytes in order, up to kAudioCap
    static constexpr qsizetype kAudioCap = 8 * 1024 * 1024;
    std::vector<Json> sent;            // events sent to the client
    bool clientClosed = false;         // the client ended the connection
};

// Owns its socket and deletes itself when the socket disconnects. The api
// must outlive it (the reference service parents both).
class DictationStream : public QObject {
    Q_OBJECT
public:
    DictationStream(QWebSocket* socket, ServiceApi& api, Caller caller, StreamScript script,
                    std::shared_ptr<StreamRecord> record, QObject* parent);

private:
    static constexpr qsizetype kBinaryHeadBytes = 64;

    void textReceived(const QString& message);
    void binaryReceived(const QByteArray& frame);
    void start(const Json& message);
    void finish();
    void cancel();
    void refuse(const char* code, const QString& message, QWebSocketProtocol::CloseCode closeCode);
    std::vector<StreamStep> defaultAfterFinish();
    void enqueue(const std::vector<StreamStep>& steps);
    void runSteps();
    void send(const Json& event);
    void closeSocket(QWebSocketProtocol::CloseCode code);

    QWebSocket* socket_;
    ServiceApi& api_;
    Caller caller_;
    StreamScript script_;
    std::shared_ptr<StreamRecord> record_;
    Json startMessage_;
    bool started_ = false;
    bool finished_ = false;
    bool closing_ = false;  // the service began the close
    qsizetype audioBytes_ = 0;
    std::deque<StreamStep> pending_;
    QTimer stepTimer_;
};

}  // namespace orvane::tools
