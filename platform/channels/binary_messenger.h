// The transport under method channels: opaque messages sent by channel name,
// answered through a one-time responder.
#pragma once

#include "platform/channels/binary_responder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orvane::channels {

class MessageHandlerRegistration;

using BinaryMessageHandler = std::function<void(ByteBuffer message, BinaryResponder responder)>;

// Delivery rules every implementation keeps:
//  1. Messages are delivered on the event loop, never inside send(): handlers are
//     never re-entered from a caller's stack.
//  2. Messages on one channel reach the handler in the order they were sent.
//  3. Every send that expects a reply gets exactly one BinaryReply, also when no
//     handler is installed (Status::NoHandler, without waiting for anything).
//  4. Replies arrive on the event loop, never inside send().
// All use is on the thread that runs the messenger's event loop.
class BinaryMessenger {
public:
    using HandlerId = std::uint64_t;

    virtual ~BinaryMessenger() = default;

    // An empty onReply sends an event: no reply is expected or delivered.
    virtual void send(std::string_view channel, ByteBuffer message, BinaryReplyCallback onReply) = 0;

    // Installs the channel's handler, replacing any earlier one; the handler
    // stays until the registration is destroyed (or another replaces it).
    [[nodiscard]] MessageHandlerRegistration setMessageHandler(std::string_view channel, BinaryMessageHandler handler);

protected:
    virtual HandlerId installMessageHandler(std::string_view channel, BinaryMessageHandler handler) = 0;
    // Removes the handler only if it is still the one installed under `id`.
    virtual void removeMessageHandler(std::string_view channel, HandlerId id) = 0;

    friend class MessageHandlerRegistration;
};

// Keeps a channel handler installed for its lifetime. The messenger must
// outlive it.
class MessageHandlerRegistration {
public:
    MessageHandlerRegistration(MessageHandlerRegistration&& other) noexcept;
    MessageHandlerRegistration& operator=(MessageHandlerRegistration&& other) noexcept;
    MessageHandlerRegistration(const MessageHandlerRegistration&) = delete;
    MessageHandlerRegistration& operator=(const MessageHandlerRegistration&) = delete;
    ~MessageHandlerRegistration();

private:
    friend class BinaryMessenger;
    MessageHandlerRegistration(BinaryMessenger& messenger, std::string channel, BinaryMessenger::HandlerId id);
    void release();

    BinaryMessenger* messenger_;
    std::string channel_;
    BinaryMessenger::HandlerId id_;
};

}  // namespace orvane::channels
