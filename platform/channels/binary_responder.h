// The receiving side's one-time handle for answering a binary message.
#pragma once

#include "platform/channels/value.h"

#include <functional>

namespace orvane::channels {

// What came back for a sent message.
struct BinaryReply {
    enum class Status {
        Answered,    // the handler answered; empty bytes are the codec's "not implemented"
        NoHandler,   // nobody handles the channel on the receiving side
        Unanswered,  // the handler released its responder without answering
    };
    Status status = Status::Answered;
    ByteBuffer bytes;
};

using BinaryReplyCallback = std::function<void(BinaryReply)>;

// Answers exactly once. Destroying it unanswered sends Status::Unanswered, so a
// caller never waits on a handler that lost track of its call. A second answer
// is a programming error: it asserts in debug builds and is ignored otherwise.
// Move-only; use on the messenger's thread.
class BinaryResponder {
public:
    // `deliver` carries the reply back to the caller; empty when the sender
    // expects no reply, in which case answers are accepted and dropped.
    explicit BinaryResponder(BinaryReplyCallback deliver);
    BinaryResponder(BinaryResponder&& other) noexcept;
    BinaryResponder& operator=(BinaryResponder&& other) noexcept;
    BinaryResponder(const BinaryResponder&) = delete;
    BinaryResponder& operator=(const BinaryResponder&) = delete;
    ~BinaryResponder();

    void answer(ByteBuffer bytes);
    bool hasAnswered() const { return answered_; }
    bool expectsReply() const { return static_cast<bool>(deliver_); }

private:
    void finish(BinaryReply reply);

    BinaryReplyCallback deliver_;
    bool answered_ = false;
};

}  // namespace orvane::channels
