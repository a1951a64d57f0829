// The streaming folder owns the live dictation stream: the session on the
// service's WebSocket, its prewarmed standby, the audio chunks and the gate
// that holds audio until the service is ready.
//
// One streaming recognition session over a WebSocket: the start message, the
// audio as binary frames behind the upload gate, the service's JSON events,
// and the handle the caller drives it with.
#pragma once

#include "app/dictation_response.h"
#include "app/services/streaming/audio_chunk_stream.h"
#include "app/services/client/dictation_request.h"
#include "base/json_reader.h"
#include "base/scheduler.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvane::app {

enum class TranscriptStage { interim, final };

// Receives the live transcripts of a session.
using TranscriptCallback = std::function<void(const std::string& text, TranscriptStage stage)>;

// attachAudio on a session that already has audio, or is closed or failed.
class StreamSessionStateError : public std::logic_error {
public:
    StreamSessionStateError() : std::logic_error("识别会话已使用或已关闭") {}
};

// The scheduler the session was opened with went before the connection
// stood (its owner quit meanwhile): the socket is closed, nothing was sent.
class StreamSessionAbandoned : public std::runtime_error {
public:
    StreamSessionAbandoned() : std::runtime_error("the streaming session's scheduler went while it connected") {}
};

// The handle of an open session. Whoever holds the last reference ends it;
// dropping it without cancel() disposes of the session (socket closed, no
// cancel message). After cancel() or dispose() no event is read any more, so
// the response never completes; once every handle is gone, awaiters of the
// response are released with base::PromiseAbandoned instead of hanging.
//
// Thread use: the main thread only.
class DictationStreamSession {
public:
    static constexpr base::Microseconds kConnectLimit = std::chrono::seconds(10);
    static constexpr base::Microseconds kReadyLimit = std::chrono::seconds(10);
    static constexpr base::Microseconds kPingInterval = std::chrono::seconds(20);

    struct OpenParameters {
        QUrl url;                                // ws:// or wss://
        std::optional<std::string> bearerToken;  // already checked for header use
        std::string anonymousDeviceId;
        DictationRequest request;
        TranscriptCallback onTranscript;
        std::shared_ptr<AudioChunkStream> audio;  // none for a session opened ahead of time
    };

    // Completes once the service has said "ready". Fails with ApiException
    // "识别服务连接失败，请确认本机或内网后端已启动" when nothing listens at the
    // address, ApiException "识别服务连接超时，请稍后重试" after 10 s without a
    // connection, WebSocketUpgradeRefused when the service answers the upgrade
    // with an HTTP error, base::TimeoutError after 10 s without "ready",
    // StreamSessionAbandoned when `scheduler` is destroyed while the socket
    // connects, and with the failure of the session when one comes first.
    // Once connected, the session schedules nothing more: it may outlive
    // `scheduler`.
    static QCoro::Task<std::shared_ptr<DictationStreamSession>> open(base::Scheduler& scheduler,
                                                                     OpenParameters parameters);

    DictationStreamSession(const DictationStreamSession&) = delete;
    DictationStreamSession& operator=(const DictationStreamSession&) = delete;
    ~DictationStreamSession();

    // Each chunk goes through the gate, the end of the stream asks for the
    // finish message, an error fails the session. Throws StreamSessionStateError.
    void attachAudio(const std::shared_ptr<AudioChunkStream>& audio);

    // Not failed, not closed, no finish message sent, no response yet, and
    // the socket open.
    bool isOpen() const;

    // The final response, or the failure of the session after "ready".
    QCoro::Task<DictationResponse> response() const;

    // Sends the finish message now (once per session); later audio is dropped.
    void finish();

    // Closes the session after telling the service {"type":"cancel"}.
    QCoro::Task<> cancel();

    // Closes the session without a message.
    QCoro::Task<> dispose();

    class State;

private:
    explicit DictationStreamSession(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

}  // namespace orvane::app
