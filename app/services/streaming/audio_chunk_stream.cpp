// The single-listener audio chunk stream.
#include "app/services/streaming/audio_chunk_stream.h"

#include <utility>

namespace orvane::app {

// Delivers audio chunks to at most one listener. listen installs the callbacks and returns a
// subscription holding a weak reference and a number that ties it to its own listener: after a
// second listen, cancelling the first subscription changes nothing. The first end or fail closes
// the stream, and later calls to push, end or fail do nothing.
AudioSubscription::AudioSubscription(AudioSubscription&& other) noexcept
    : stream_(std::exchange(other.stream_, {})), listenerNumber_(other.listenerNumber_) {}

AudioSubscription& AudioSubscription::operator=(AudioSubscription&& other) noexcept {
    if (this != &other) {
        cancel();
        stream_ = std::exchange(other.stream_, {});
        listenerNumber_ = other.listenerNumber_;
    }
    return *this;
}

void AudioSubscription::cancel() {
    // Emptying stream_ first makes a second cancel, or the destructor after it, do nothing.
    if (const auto stream = std::exchange(stream_, {}).lock()) stream->unlisten(listenerNumber_);
}

bool AudioSubscription::isActive() const {
    const auto stream = stream_.lock();
    return stream && stream->isListening(listenerNumber_);
}

std::shared_ptr<AudioChunkStream> AudioChunkStream::create() {
    return std::shared_ptr<AudioChunkStream>(new AudioChunkStream());
}

AudioSubscription AudioChunkStream::listen(Listener listener) {
    listener_ = std::make_unique<Listener>(std::move(listener));
    return AudioSubscription(weak_from_this(), ++listenerNumber_);
}

void AudioChunkStream::push(const QByteArray& chunk) {
    if (done_ || !listener_) return;
    // Held here: the listener may cancel itself from inside the callback.
    const auto onChunk = listener_->onChunk;
    onChunk(chunk);
}

void AudioChunkStream::end() {
    if (done_) return;
    done_ = true;
    if (listener_ && listener_->onEnd) {
        // Copied because the callback may cancel its subscription, which destroys the listener
        // holding it.
        const auto onEnd = listener_->onEnd;
        onEnd();
    }
}

void AudioChunkStream::fail(std::exception_ptr error) {
    if (done_) return;
    done_ = true;
    if (listener_ && listener_->onError) {
        const auto onError = listener_->onError;
        // Gone before the callback runs, so the subscription already reads as inactive there.
        listener_.reset();
        onError(std::move(error));
    }
}

}  // namespace orvane::app
