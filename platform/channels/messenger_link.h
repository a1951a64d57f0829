// Two connected messenger ends in one process: the host's and the application
// library's. What one end sends, the other end's handlers receive.
#pragma once

#include "platform/channels/binary_messenger.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace orvane::channels {

// Both ends live on the thread that creates the link and deliver through its
// event loop (one queued hop for a message, one for its reply), so the rules
// of BinaryMessenger hold for each end.
//
// Destroying the link drops what is still queued: undelivered messages and
// replies are discarded without calling anyone. The link therefore lives as
// long as both sides' channels do (the main window owns it).
class MessengerLink {
public:
    // One message or reply as it reaches the other end.
    struct Traffic {
        enum class From { host, application };
        enum class Kind { message, reply };

        From from;  // the end that sent the message (for a reply: the message)
        Kind kind;
        std::uint64_t exchange;  // the same for a message and its reply
        std::string_view channel;
        std::span<const std::uint8_t> bytes;
        BinaryReply::Status status = BinaryReply::Status::Answered;  // of a reply
        bool expectsReply = false;                                   // of a message
    };
    // Sees everything the link delivers, in delivery order, just before the
    // receiving side does. For tests that watch what crossed between the two
    // sides of a whole run; set it before anything is sent.
    using Observer = std::function<void(const Traffic&)>;

    MessengerLink();
    ~MessengerLink();
    MessengerLink(const MessengerLink&) = delete;
    MessengerLink& operator=(const MessengerLink&) = delete;

    BinaryMessenger& host();
    BinaryMessenger& application();

    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    class End;

    Observer observer_;
    std::uint64_t lastExchange_ = 0;
    std::unique_ptr<End> host_;
    std::unique_ptr<End> application_;
};

}  // namespace orvane::channels
