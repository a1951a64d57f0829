// The upload gate of a streaming dictation.
#include "app/services/streaming/streaming_audio_upload_gate.h"

namespace orvane::app {

// Queues audio chunks until markReady() flushes them; after that, add() passes each one straight
// to the frame sender. markReady() and closeInput() may come in either order, and the later one
// triggers the finish request. The flags only ever go from false to true, so a gate serves one
// stream.
StreamingAudioUploadGate::StreamingAudioUploadGate(FrameSender sendFrame, FinishSender sendFinish,
                                                   std::size_t leadInBytes)
    : sendFrame_(std::move(sendFrame)), sendFinish_(std::move(sendFinish)), leadInBytes_(leadInBytes) {}

void StreamingAudioUploadGate::add(const QByteArray& chunk) {
    if (cancelled_ || inputClosed_ || chunk.isEmpty()) return;
    // QByteArray shares its data; detach so the caller may reuse its buffer.
    const QByteArray copy(chunk.constData(), chunk.size());
    if (ready_) {
        sendFrame(copy);
    } else {
        pending_.push_back(copy);
    }
}

void StreamingAudioUploadGate::sendFrame(const QByteArray& chunk) {
    if (!leadInSent_) {
        // Set before the send, so a sender that calls back into the gate cannot trigger a second
        // lead-in.
        leadInSent_ = true;
        sendFrame_(QByteArray(static_cast<qsizetype>(leadInBytes_), '\0'));
    }
    sendFrame_(chunk);
}

void StreamingAudioUploadGate::markReady() {
    if (cancelled_ || ready_) return;
    ready_ = true;
    // Iterating a local vector keeps the loop valid when a sender calls cancel(), which clears
    // pending_.
    std::vector<QByteArray> pending = std::move(pending_);
    pending_.clear();
    for (const QByteArray& chunk : pending) {
        if (cancelled_) return;  // a frame sender that fails the session cancels us
        sendFrame(chunk);
    }
    // Covers input that closed before readiness; with no chunks queued, the finish goes out
    // without any lead-in.
    sendFinishIfNeeded();
}

void StreamingAudioUploadGate::closeInput() {
    if (cancelled_ || inputClosed_) return;
    inputClosed_ = true;
    sendFinishIfNeeded();
}

void StreamingAudioUploadGate::sendFinishIfNeeded() {
    if (!ready_ || !inputClosed_ || finishAsked_ || cancelled_) return;
    finishAsked_ = true;
    sendFinish_();
}

void StreamingAudioUploadGate::cancel() {
    cancelled_ = true;
    pending_.clear();
}

}  // namespace orvane::app
