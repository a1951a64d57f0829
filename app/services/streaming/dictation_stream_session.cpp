// The streaming recognition session: connect, start, audio, events, finish,
// cancel.
//
// Wire format (one WebSocket on "/v1/account/dictate/stream"):
//   client -> service  text   {"type":"start", ...request...}       first frame
//                      binary 9600 zero bytes                        before the first audio chunk
//                      binary one frame per audio chunk, in order    only after "ready"
//                      text   {"type":"finish","process_text":b}     at most once
//                      text   {"type":"cancel"}                      on cancel()
//   service -> client  text   {"type": "ready" | "asr_open" | "partial" | "final_segment" |
//                              "asr_complete" | "final" | "error" | "cancelled" | "asr_close", ...}
//                      binary ignored
#include "app/services/streaming/dictation_stream_session.h"

#include "app/services/client/api_exception.h"
#include "app/services/client/network_error.h"
#include "app/services/streaming/streaming_audio_upload_gate.h"
#include "base/outside_json.h"
#include "base/qt/delete_later.h"
#include "base/qt/detach.h"
#include "base/qt/shared_promise.h"
#include "base/qt/with_timeout.h"
#include "base/unicode_text.h"

#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

#include <utility>
#include <vector>

namespace orvane::app {
namespace {

// Qt connections that undo themselves when the group is cleared or destroyed.
class ConnectionGroup {
public:
    ConnectionGroup() = default;
    ConnectionGroup(const ConnectionGroup&) = delete;
    ConnectionGroup& operator=(const ConnectionGroup&) = delete;
    ~ConnectionGroup() { clear(); }

    void add(QMetaObject::Connection connection) { connections_.push_back(std::move(connection)); }
    void clear() {
        for (const QMetaObject::Connection& connection : std::exchange(connections_, {})) {
            QObject::disconnect(connection);
        }
    }

private:
    std::vector<QMetaObject::Connection> connections_;
};

// An error that escapes the session's own handling (a frame that is not JSON,
// a transcript callback that throws) goes where uncaught errors of the
// library go: crash capture hooks in there.
void reportEscapedError(std::exception_ptr error) { base::reportDetachedException(std::move(error)); }

bool isSocketLevelFailure(QAbstractSocket::SocketError error) {
    return error == QAbstractSocket::ConnectionRefusedError || error == QAbstractSocket::HostNotFoundError ||
           error == QAbstractSocket::NetworkError;
}

bool isBlank(std::string_view text) { return base::trimWhitespace(text).empty(); }

// `event[key]`, else `event[fallbackKey]`, else `otherwise`; null counts as absent.
base::Json firstPresent(const base::Json& event, std::initializer_list<const char*> keys, base::Json otherwise) {
    for (const char* key : keys) {
        if (const base::Json* value = base::presentValue(event, key)) return *value;
    }
    return otherwise;
}

ApiException streamError(const base::Json& event) {
    const std::string message(base::trimWhitespace(base::textFormAt(event, "message")));
    const std::string code(base::trimWhitespace(base::textFormAt(event, "code")));
    std::optional<int> status;
    if (code == "quota_exceeded") status = 402;
    if (code == "login_required" || code == "token_project_mismatch") status = 401;
    return ApiException(message.empty() ? "流式识别失败" : message, status);
}

}  // namespace

// Shared by the opening call, the handle and the socket's listeners; every
// listener holds only a weak reference and keeps the state alive while it runs.
class DictationStreamSession::State : public std::enable_shared_from_this<State> {
public:
    State(base::Scheduler& scheduler, OpenParameters parameters)
        : scheduler_(scheduler),
          schedulerAlive_(scheduler.lifetime()),
          parameters_(std::move(parameters)),
          gate_([this](const QByteArray& chunk) { sendAudioFrame(chunk); }, [this] { sendFinish(); }) {}

    ~State() {
        connectListeners_.clear();
        socketListeners_.clear();
        if (socket_) socket_->abort();
    }

    QCoro::Task<> connect();
    QCoro::Task<> awaitReady();
    void attachAudio(const std::shared_ptr<AudioChunkStream>& audio);
    bool isOpen() const;
    base::SharedPromise<DictationResponse>::Awaiter responseAwaiter() const { return response_.wait(); }
    void sendFinish();
    enum class CloseNotice { cancelMessage, none };
    void close(CloseNotice notice);

private:
    void openSocket();
    void connectFailed(QAbstractSocket::SocketError error);
    void listen();
    void handleText(const QString& message);
    void handleEvent(const base::Json& event);
    void completeWith(const base::Json& event);
    void handleEnd();
    void fail(std::exception_ptr error);
    void stopAudio();
    void sendAudioFrame(const QByteArray& chunk);
    void sendJson(const base::Json& message);
    template <typename Slot>
    auto guarded(Slot slot);

    // Lent by the caller for the opening, which may end after the caller and
    // the scheduler went (a quit while a standby session connects).
    base::Scheduler& scheduler_;
    base::LifetimeWatch schedulerAlive_;
    OpenParameters parameters_;
    StreamingAudioUploadGate gate_;
    base::SharedPromise<> connected_;
    base::SharedPromise<> ready_;
    base::SharedPromise<DictationResponse> response_;
    bool finishSent_ = false;
    bool closed_ = false;
    bool failed_ = false;
    bool audioAttached_ = false;
    bool handshakeSent_ = false;  // the TCP connection stood: a later refusal is the upgrade's
    base::DeleteLaterPointer<QWebSocket> socket_;
    AudioSubscription audioSubscription_;
    base::TimerHandle connectTimer_;
    base::TimerHandle readyTimer_;
    base::TimerHandle pingTimer_;
    // Cleared before the socket goes (declared after it).
    ConnectionGroup connectListeners_;
    ConnectionGroup socketListeners_;
};

// A slot that runs only while the state exists, keeps it alive while running,
// and never lets an exception out into Qt.
template <typename Slot>
auto DictationStreamSession::State::guarded(Slot slot) {
    return [weak = weak_from_this(), slot = std::move(slot)](auto&&... arguments) {
        const std::shared_ptr<State> self = weak.lock();
        if (!self) return;
        try {
            slot(*self, std::forward<decltype(arguments)>(arguments)...);
        } catch (...) {
            reportEscapedError(std::current_exception());
        }
    };
}

void DictationStreamSession::State::openSocket() {
    socket_.reset(new QWebSocket());
    QWebSocket* const socket = socket_.get();
    connectListeners_.add(QObject::connect(socket, &QWebSocket::bytesWritten, socket,
                                           guarded([](State& state, qint64) { state.handshakeSent_ = true; })));
    connectListeners_.add(QObject::connect(socket, &QWebSocket::connected, socket, guarded([](State& state) {
                                               state.connected_.setValue();
                                           })));
    connectListeners_.add(QObject::connect(
        socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
        guarded([](State& state, QAbstractSocket::SocketError error) { state.connectFailed(error); })));
    // Qt reports a refused connection's end before its error: give the error
    // a turn of the loop to arrive before calling the end a failure of its own.
    connectListeners_.add(QObject::connect(socket, &QWebSocket::disconnected, socket, guarded([](State& state) {
        QTimer::singleShot(0, state.socket_.get(), [weak = state.weak_from_this()] {
            const auto self = weak.lock();
            if (!self || self->connected_.isSettled()) return;
            self->connected_.setException(std::make_exception_ptr(NetworkError(
                "connection closed during the WebSocket handshake", QAbstractSocket::RemoteHostClosedError)));
        });
    })));

    QNetworkRequest request(parameters_.url);
    if (parameters_.bearerToken) {
        request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + *parameters_.bearerToken));
    }
    socket->open(request);
}

void DictationStreamSession::State::connectFailed(QAbstractSocket::SocketError error) {
    if (connected_.isSettled()) return;
    if (!handshakeSent_ && isSocketLevelFailure(error)) {
        connected_.setException(std::make_exception_ptr(ApiException("识别服务连接失败，请确认本机或内网后端已启动")));
        return;
    }
    // Qt names a refused upgrade ConnectionRefusedError too; what tells them
    // apart is that the handshake request had already been written.
    const std::string message = socket_->errorString().toStdString();
    if (handshakeSent_) {
        connected_.setException(std::make_exception_ptr(WebSocketUpgradeRefused(message, error)));
    } else {
        connected_.setException(std::make_exception_ptr(NetworkError(message, error)));
    }
}

QCoro::Task<> DictationStreamSession::State::connect() {
    if (parameters_.audio) attachAudio(parameters_.audio);
    openSocket();
    connectTimer_ = scheduler_.scheduleOnce(kConnectLimit, [this] {
        // A connection that would still come is closed before it is used.
        connectListeners_.clear();
        socket_->abort();
        // Last: the opening may end, and this state with it, right here.
        connected_.setException(std::make_exception_ptr(ApiException("识别服务连接超时，请稍后重试")));
    });
    try {
        co_await connected_.wait();
    } catch (...) {
        connectTimer_.cancel();
        connectListeners_.clear();
        stopAudio();
        throw;
    }
    connectTimer_.cancel();
    connectListeners_.clear();
    // The only use of the scheduler after a wait: everything the rest of the
    // session needs is scheduled here or held already.
    if (!schedulerAlive_) {
        stopAudio();
        socket_->abort();
        throw StreamSessionAbandoned();
    }
    pingTimer_ = scheduler_.scheduleRepeating(kPingInterval, [this] {
        if (socket_->state() == QAbstractSocket::ConnectedState) socket_->ping();
    });
    readyTimer_ = scheduler_.scheduleOnce(
        kReadyLimit, [this] { ready_.setException(std::make_exception_ptr(base::TimeoutError(kReadyLimit))); });
    listen();
    sendJson(parameters_.request.startMessage(parameters_.anonymousDeviceId));
}

QCoro::Task<> DictationStreamSession::State::awaitReady() {
    try {
        co_await ready_.wait();
    } catch (...) {
        readyTimer_.cancel();
        stopAudio();
        socketListeners_.clear();
        pingTimer_.cancel();
        socket_->close();
        throw;
    }
    readyTimer_.cancel();
}

void DictationStreamSession::State::listen() {
    QWebSocket* const socket = socket_.get();
    socketListeners_.add(QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                                          guarded([](State& state, const QString& text) { state.handleText(text); })));
    socketListeners_.add(
        QObject::connect(socket, &QWebSocket::disconnected, socket, guarded([](State& state) { state.handleEnd(); })));
    socketListeners_.add(QObject::connect(
        socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
        guarded([](State& state, QAbstractSocket::SocketError error) {
            const NetworkError failure(state.socket_->errorString().toStdString(), error);
            state.socketListeners_.clear();  // the subscription ends at the first error
            state.fail(std::make_exception_ptr(failure));
        })));
}

void DictationStreamSession::State::attachAudio(const std::shared_ptr<AudioChunkStream>& audio) {
    if (audioAttached_ || closed_ || failed_) throw StreamSessionStateError();
    audioAttached_ = true;
    audioSubscription_ = audio->listen({
        .onChunk = guarded([](State& state, const QByteArray& chunk) { state.gate_.add(chunk); }),
        .onEnd = guarded([](State& state) { state.gate_.closeInput(); }),
        .onError = guarded([](State& state, std::exception_ptr error) { state.fail(std::move(error)); }),
    });
}

void DictationStreamSession::State::handleText(const QString& message) {
    base::Json event;
    try {
        event = base::parseOutsideJson(message.toStdString());
    } catch (...) {
        // Not the service's protocol; the session carries on as it was.
        reportEscapedError(std::current_exception());
        return;
    }
    if (event.is_object()) handleEvent(event);
}

void DictationStreamSession::State::handleEvent(const base::Json& event) {
    const std::string type = base::textFormAt(event, "type");
    const auto report = [this](const std::string& text, TranscriptStage stage) {
        if (!isBlank(text) && parameters_.onTranscript) parameters_.onTranscript(text, stage);
    };
    if (type == "ready") {
        gate_.markReady();
        ready_.setValue();
    } else if (type == "partial") {
        report(base::textFormAt(event, "text"), TranscriptStage::interim);
    } else if (type == "final_segment" || type == "asr_complete") {
        report(base::textFormAt(event, "text"), TranscriptStage::final);
    } else if (type == "final") {
        const std::string output = base::textFormAt(event, "output_text");
        report(isBlank(output) ? base::textFormAt(event, "raw_transcript") : output, TranscriptStage::final);
        completeWith(event);
    } else if (type == "error") {
        fail(std::make_exception_ptr(streamError(event)));
    } else if (type == "cancelled") {
        closed_ = true;
    } else if (type == "asr_close") {
        if (!finishSent_ && !closed_) fail(std::make_exception_ptr(ApiException("识别服务连接已失效，请重新开始")));
    }
}

void DictationStreamSession::State::completeWith(const base::Json& event) {
    if (response_.isSettled()) return;
    const DictationRequest& request = parameters_.request;
    base::Json json = base::Json::object();
    json["raw_transcript"] = firstPresent(event, {"raw_transcript", "text"}, "");
    json["output_text"] = firstPresent(event, {"output_text", "text"}, "");
    json["mode"] = workModeName(request.mode);
    json["language"] = request.language();
    json["app_context"] = request.profile.appName;
    json["tone"] = request.profile.tone;
    json["provider"] = firstPresent(event, {"provider"}, "stream");
    json["duration_ms"] = firstPresent(event, {"duration_ms"}, 0);
    json["actions"] = firstPresent(event, {"actions"}, base::Json::array({"transcribed"}));
    json["metadata"] = firstPresent(event, {"metadata"}, base::Json::object());
    try {
        response_.setValue(DictationResponse::fromJson(json));
    } catch (...) {
        fail(std::current_exception());
    }
}

void DictationStreamSession::State::handleEnd() {
    if (closed_ || response_.isSettled()) return;
    fail(std::make_exception_ptr(ApiException("流式识别连接已关闭")));
}

void DictationStreamSession::State::fail(std::exception_ptr error) {
    failed_ = true;
    if (!ready_.isSettled()) {
        ready_.setException(std::move(error));
    } else {
        response_.setException(std::move(error));
    }
}

void DictationStreamSession::State::stopAudio() {
    gate_.cancel();
    audioSubscription_.cancel();
}

void DictationStreamSession::State::sendAudioFrame(const QByteArray& chunk) {
    if (closed_ || finishSent_ || !socket_) return;
    socket_->sendBinaryMessage(chunk);
}

void DictationStreamSession::State::sendJson(const base::Json& message) {
    socket_->sendTextMessage(QString::fromStdString(base::compactJsonText(message)));
}

void DictationStreamSession::State::sendFinish() {
    if (finishSent_ || closed_) return;
    finishSent_ = true;
    sendJson(base::Json{{"type", "finish"}, {"process_text", parameters_.request.processesText()}});
}

bool DictationStreamSession::State::isOpen() const {
    return !failed_ && !closed_ && !finishSent_ && !response_.isSettled() && socket_ &&
           socket_->state() == QAbstractSocket::ConnectedState;
}

void DictationStreamSession::State::close(CloseNotice notice) {
    closed_ = true;
    stopAudio();
    pingTimer_.cancel();
    if (notice == CloseNotice::cancelMessage && socket_->state() == QAbstractSocket::ConnectedState) sendJson(base::Json{{"type", "cancel"}});
    socketListeners_.clear();
    socket_->close();
}

QCoro::Task<std::shared_ptr<DictationStreamSession>> DictationStreamSession::open(base::Scheduler& scheduler,
                                                                                  OpenParameters parameters) {
    const auto state = std::make_shared<State>(scheduler, std::move(parameters));
    co_await state->connect();
    co_await state->awaitReady();
    co_return std::shared_ptr<DictationStreamSession>(new DictationStreamSession(state));
}

DictationStreamSession::~DictationStreamSession() { state_->close(State::CloseNotice::none); }

void DictationStreamSession::attachAudio(const std::shared_ptr<AudioChunkStream>& audio) { state_->attachAudio(audio); }

bool DictationStreamSession::isOpen() const { return state_->isOpen(); }

namespace {
QCoro::Task<DictationResponse> awaitResponse(base::SharedPromise<DictationResponse>::Awaiter awaiter) {
    co_return co_await awaiter;
}
}  // namespace

QCoro::Task<DictationResponse> DictationStreamSession::response() const {
    // Holds only the promise's outcome, never the session, so an abandoned
    // session can still be freed while someone waits.
    return awaitResponse(state_->responseAwaiter());
}

void DictationStreamSession::finish() { state_->sendFinish(); }

QCoro::Task<> DictationStreamSession::cancel() {
    state_->close(State::CloseNotice::cancelMessage);
    co_return;
}

QCoro::Task<> DictationStreamSession::dispose() {
    state_->close(State::CloseNotice::none);
    co_return;
}

}  // namespace orvane::app
