// A one-listener stream of audio chunks: the recorder pushes PCM chunks, then
// ends or fails; a streaming session listens.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace orvane::app {

class AudioChunkStream;

// The listener's registration; destroying or cancel() stops delivery for good.
class [[nodiscard]] AudioSubscription {
public:
    AudioSubscription() = default;
    AudioSubscription(AudioSubscription&& other) noexcept;
    AudioSubscription& operator=(AudioSubscription&& other) noexcept;
    AudioSubscription(const AudioSubscription&) = delete;
    AudioSubscription& operator=(const AudioSubscription&) = delete;
    ~AudioSubscription() { cancel(); }

    void cancel();
    bool isActive() const;

private:
    friend class AudioChunkStream;
    AudioSubscription(std::weak_ptr<AudioChunkStream> stream, std::uint64_t listenerNumber)
        : stream_(std::move(stream)), listenerNumber_(listenerNumber) {}
    std::weak_ptr<AudioChunkStream> stream_;
    // Which listen() this is: a replaced listener's subscription must not
    // touch the listener that replaced it.
    std::uint64_t listenerNumber_ = 0;
};

// Thread use: the main thread only. Chunks pushed before anyone listens are
// dropped, as a live microphone's would be.
class AudioChunkStream : public std::enable_shared_from_this<AudioChunkStream> {
public:
    struct Listener {
        std::function<void(const QByteArray&)> onChunk;
        std::function<void()> onEnd;
        std::function<void(std::exception_ptr)> onError;  // delivery stops after the first error
    };

    static std::shared_ptr<AudioChunkStream> create();

    // Replaces any earlier listener.
    AudioSubscription listen(Listener listener);

    void push(const QByteArray& chunk);
    void end();
    void fail(std::exception_ptr error);

private:
    friend class AudioSubscription;
    AudioChunkStream() = default;
    bool isListening(std::uint64_t listenerNumber) const { return listener_ && listenerNumber == listenerNumber_; }
    void unlisten(std::uint64_t listenerNumber) {
        if (listenerNumber == listenerNumber_) listener_.reset();
    }

    std::unique_ptr<Listener> listener_;
    std::uint64_t listenerNumber_ = 0;
    bool done_ = false;
};

}  // namespace orvane::app
