// Two connected messenger ends in one process: the host's and the application
// library's. What one end sends, the other end's handlers receive.
#pragma once

#include "platform/channels/binary_messenger.h"

#include <memory>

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
    MessengerLink();
    ~MessengerLink();
    MessengerLink(const MessengerLink&) = delete;
    MessengerLink& operator=(const MessengerLink&) = delete;

    BinaryMessenger& host();
    BinaryMessenger& application();

private:
    class End;

    std::unique_ptr<End> host_;
    std::unique_ptr<End> application_;
};

}  // namespace orvane::channels
