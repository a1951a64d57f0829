// One streaming dictation over a WebSocket.
//
// Protocol (text frames are JSON objects with a "type"):
//   client: {"type":"start", ...request...}   service: {"type":"ready"}
//   client: binary frames of 16-bit mono PCM at 16000 Hz
//   client: {"type":"finish","process_text":bool}
//   service: {"type":"partial","text"}, {"type":"final_segment","text"},
//            {"type":"final","raw_transcript","output_text","provider",...}, close
//   client: {"type":"cancel"}                 service: {"type":"cancelled"}, close
//   client: {"type":"ping"}                   service: {"type":"pong"}
//   service on refusal: {"type":"error","code","message"}, close
// WebSocket ping frames are answered by the socket itself.
#include "tools/reference-service/dictation_stream.h"

#include "base/outside_json.h"
#include "tools/reference-service/json_http.h"

#include <QWebSocket>

namespace orvane::tools {
namespace {

// 16000 samples a second of 2 bytes each make 32000 bytes a second, or 32 a millisecond: 64000
// bytes received are 2000 ms of audio.
constexpr std::int64_t kPcmBytesPerMs = 32;
constexpr quint64 kMaxMessageBytes = 4 * 1024 * 1024;
constexpr auto kPolicyViolation = QWebSocketProtocol::CloseCodePolicyViolated;

}  // namespace

// Incoming frames arrive through the two received signals and go into the record first. `start`
// and `finish` turn into steps that `runSteps` plays from `pending_`, while `cancel` and `refuse`
// bypass the queue and close at once. The record is shared, so it can still be read after this
// object has deleted itself.
DictationStream::DictationStream(QWebSocket* socket, ServiceApi& api, Caller caller, StreamScript script,
                                 std::shared_ptr<StreamRecord> record, QObject* parent)
    : QObject(parent),
      socket_(socket),
      api_(api),
      caller_(std::move(caller)),
      script_(std::move(script)),
      record_(std::move(record)) {
    socket_->setParent(this);
    socket_->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    socket_->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    stepTimer_.setSingleShot(true);
    connect(&stepTimer_, &QTimer::timeout, this, &DictationStream::runSteps);
    connect(socket_, &QWebSocket::textMessageReceived, this, &DictationStream::textReceived);
    connect(socket_, &QWebSocket::binaryMessageReceived, this, &DictationStream::binaryReceived);
    // Steps still waiting are dropped here so the timer can't send on a closed socket. The delete
    // is deferred because this runs inside a signal of the socket, which is a child of this
    // object.
    connect(socket_, &QWebSocket::disconnected, this, [this] {
        record_->clientClosed = !closing_;
        stepTimer_.stop();
        pending_.clear();
        deleteLater();
    });
}

void DictationStream::textReceived(const QString& message) {
    const QByteArray bytes = message.toUtf8();
    // Recorded before parsing, so a malformed message shows up in the record too.
    record_->received.push_back({StreamFrame::Kind::Text, bytes.size(), bytes});
    const Json event = base::parseOutsideJsonOrDiscarded(bytes.toStdString());
    if (event.is_discarded() || !event.is_object()) {
        refuse("bad_request", QStringLiteral("消息格式错误"), kPolicyViolation);
        return;
    }
    // A type not listed here gets no answer and leaves the stream open.
    const QString type = textField(event, "type");
    if (type == "start") start(event);
    else if (type == "finish") finish();
    else if (type == "cancel") cancel();
    else if (type == "ping") send(Json{{"type", "pong"}});
}

void DictationStream::binaryReceived(const QByteArray& frame) {
    record_->received.push_back({StreamFrame::Kind::Binary, frame.size(), frame.left(kBinaryHeadBytes)});
    // A frame that would cross the cap is left out of the record whole, never cut. This limits
    // only the record; `audioBytes_` counts separately.
    if (record_->audio.size() + frame.size() <= StreamRecord::kAudioCap) record_->audio.append(frame);
    if (!started_) {
        refuse("bad_request", QStringLiteral("请先发送开始消息"), kPolicyViolation);
        return;
    }
    // Frames arriving after the finish are recorded but don't lengthen the reported duration.
    if (!finished_) audioBytes_ += frame.size();
}

void DictationStream::start(const Json& message) {
    if (started_) {
        refuse("bad_request", QStringLiteral("识别会话已开始"), kPolicyViolation);
        return;
    }
    started_ = true;
    // Kept because `defaultAfterFinish` needs the device id, language and mode long after this
    // message has been handled.
    startMessage_ = message;
    const QString holder = ServiceApi::quotaHolder(caller_, textField(message, "anonymous_device_id"));
    if (api_.quotaExhausted(caller_, holder)) {
        // An exhausted quota is a regular outcome rather than a protocol error, hence the normal
        // close code.
        refuse("quota_exceeded", QStringLiteral("今日语音额度已用完"), QWebSocketProtocol::CloseCodeNormal);
        return;
    }
    // A scripted list replaces "ready" altogether; a list that is present but empty sends nothing.
    enqueue(script_.afterStart.value_or(std::vector{StreamStep::send(Json{{"type", "ready"}})}));
}

void DictationStream::finish() {
    // A finish before the start, or a second one, is ignored without an error, so the answer is
    // queued and the quota charged at most once.
    if (!started_ || finished_) return;
    finished_ = true;
    // With a script, `defaultAfterFinish` isn't called, so no dictation is charged to the quota
    // from here.
    enqueue(script_.afterFinish ? *script_.afterFinish : defaultAfterFinish());
}

void DictationStream::cancel() {
    // Queue and timer are emptied first, so no scripted event can follow "cancelled". No start is
    // required.
    pending_.clear();
    stepTimer_.stop();
    send(Json{{"type", "cancelled"}});
    closeSocket(QWebSocketProtocol::CloseCodeNormal);
}

void DictationStream::refuse(const char* code, const QString& message, QWebSocketProtocol::CloseCode closeCode) {
    pending_.clear();
    stepTimer_.stop();
    send(Json{{"type", "error"}, {"code", code}, {"message", toStd(message)}});
    closeSocket(closeCode);
}

void DictationStream::closeSocket(QWebSocketProtocol::CloseCode code) {
    // Set before `close`, because the disconnect handler reads it to tell a close by the service
    // from one by the client.
    closing_ = true;
    socket_->close(code);
}

// The configured transcript as interim, segment and final events; the
// dictation counts against the caller's quota.
std::vector<StreamStep> DictationStream::defaultAfterFinish() {
    const QString transcript = api_.settings().transcript;
    const QString holder = ServiceApi::quotaHolder(caller_, textField(startMessage_, "anonymous_device_id"));
    // `toUcs4` counts code points, so a character stored as a surrogate pair costs 1, not 2. The
    // charge comes before `quotaJson` is called for the final event, so the quota reported there
    // is read after it.
    api_.recordDictation(caller_, holder, transcript.toUcs4().size());
    const QString language = textField(startMessage_, "language");
    const Json final{{"type", "final"},
                     {"raw_transcript", toStd(transcript)},
                     {"output_text", toStd(transcript)},
                     {"mode", toStd(textField(startMessage_, "mode"))},
                     {"language", language.isEmpty() ? "auto" : toStd(language)},
                     {"provider", "mock"},
                     {"duration_ms", audioBytes_ / kPcmBytesPerMs},
                     {"actions", Json::array({"transcribed"})},
                     {"metadata", Json{{"usage_quota", api_.quotaJson(caller_, holder)}}}};
    // Halves by UTF-16 units, rounding down: of 7 units the interim text shows the first 3.
    const QString half = transcript.left(transcript.size() / 2);
    return {StreamStep::send(Json{{"type", "partial"}, {"text", toStd(half)}}),
            StreamStep::send(Json{{"type", "final_segment"}, {"text", toStd(transcript)}}),
            StreamStep::send(final), StreamStep::close()};
}

void DictationStream::enqueue(const std::vector<StreamStep>& steps) {
    pending_.insert(pending_.end(), steps.begin(), steps.end());
    // While a Wait step is running, new steps only queue behind it. If the script after start
    // waits 500 ms before "ready" and the finish comes after 100 ms, the finish answers still
    // follow "ready".
    if (!stepTimer_.isActive()) runSteps();
}

// Plays steps in order until the queue is empty, a Wait suspends it or a Close ends it. It is
// entered from `enqueue` and again from the timer.
void DictationStream::runSteps() {
    while (!pending_.empty()) {
        const StreamStep step = pending_.front();
        pending_.pop_front();
        switch (step.kind) {
        case StreamStep::Kind::Send:
            send(step.event);
            break;
        case StreamStep::Kind::SendText:
            // The event must hold a JSON string, whose content goes out as it is. `send` would
            // dump it with quotes and escapes, so this is the way to deliver text that isn't valid
            // JSON.
            record_->sent.push_back(step.event);
            socket_->sendTextMessage(QString::fromStdString(step.event.get<std::string>()));
            break;
        case StreamStep::Kind::Wait:
            // The remaining steps stay in `pending_`; the timeout calls this method again to go on
            // with them.
            stepTimer_.start(step.wait);
            return;
        case StreamStep::Kind::Close:
            // Steps listed after a Close are discarded.
            pending_.clear();
            closeSocket(step.closeCode);
            return;
        }
    }
}

void DictationStream::send(const Json& event) {
    record_->sent.push_back(event);
    socket_->sendTextMessage(QString::fromStdString(event.dump()));
}

}  // namespace orvane::tools
