// Exactly-once answering of a binary message.
#include "platform/channels/binary_responder.h"

#include <cassert>
#include <utility>

namespace orvane::channels {

// Carries one reply to the sender's callback and guarantees that a dropped responder still reports
// Unanswered; moving it hands that duty to the new object.
BinaryResponder::BinaryResponder(BinaryReplyCallback deliver) : deliver_(std::move(deliver)) {}

BinaryResponder::BinaryResponder(BinaryResponder&& other) noexcept
    : deliver_(std::move(other.deliver_)), answered_(std::exchange(other.answered_, true)) {
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    other.deliver_ = nullptr;
}

BinaryResponder& BinaryResponder::operator=(BinaryResponder&& other) noexcept {
    if (this != &other) {
        // The call held so far is settled before the other one takes its place.
        if (!answered_) finish({BinaryReply::Status::Unanswered, {}});
        deliver_ = std::exchange(other.deliver_, nullptr);
        answered_ = std::exchange(other.answered_, true);
    }
    return *this;
}

BinaryResponder::~BinaryResponder() {
    if (!answered_) finish({BinaryReply::Status::Unanswered, {}});
}

void BinaryResponder::answer(ByteBuffer bytes) {
    assert(!answered_ && "a channel message was answered twice");
    if (answered_) return;
    finish({BinaryReply::Status::Answered, std::move(bytes)});
}

void BinaryResponder::finish(BinaryReply reply) {
    // Set before the callback runs, so code reached from it already sees the message as answered.
    answered_ = true;
    if (deliver_) std::exchange(deliver_, nullptr)(std::move(reply));
}

}  // namespace orvane::channels
