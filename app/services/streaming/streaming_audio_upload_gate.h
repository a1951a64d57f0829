// Holds a stream's audio back until the service is ready, then sends it in
// order behind one lead-in frame of silence, and asks for the finish message
// once the audio has ended.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <vector>

namespace orvane::app {

// Invariants: chunks leave in the order they were added, none is dropped
// unless the gate is cancelled or its input closed; the lead-in goes out at
// most once and only directly before the first chunk; the finish is asked for
// at most once and only after every pending chunk has been sent.
//
// Thread use: the main thread only.
class StreamingAudioUploadGate {
public:
    // 300 ms of 16-bit mono PCM at 16000 Hz.
    static constexpr std::size_t kLeadInBytes = 9600;

    using FrameSender = std::function<void(const QByteArray&)>;
    using FinishSender = std::function<void()>;

    StreamingAudioUploadGate(FrameSender sendFrame, FinishSender sendFinish,
                             std::size_t leadInBytes = kLeadInBytes);

    // Empty chunks are dropped; the rest are copied, so later changes to the
    // caller's buffer never reach the socket.
    void add(const QByteArray& chunk);
    void markReady();
    void closeInput();
    void cancel();

private:
    void sendFrame(const QByteArray& chunk);
    void sendFinishIfNeeded();

    FrameSender sendFrame_;
    FinishSender sendFinish_;
    std::size_t leadInBytes_;
    std::vector<QByteArray> pending_;
    bool ready_ = false;
    bool inputClosed_ = false;
    bool cancelled_ = false;
    bool finishAsked_ = false;
    bool leadInSent_ = false;
};

}  // namespace orvane::app
