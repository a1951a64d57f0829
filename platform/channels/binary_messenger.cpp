// Handler registrations that uninstall themselves.
#include "platform/channels/binary_messenger.h"

#include <utility>

namespace orvane::channels {

// Ties an installed channel handler to the lifetime of a movable object: setMessageHandler
// installs it and wraps the returned id, and destroying the registration removes it again.
MessageHandlerRegistration BinaryMessenger::setMessageHandler(std::string_view channel, BinaryMessageHandler handler) {
    const HandlerId id = installMessageHandler(channel, std::move(handler));
    return MessageHandlerRegistration(*this, std::string(channel), id);
}

MessageHandlerRegistration::MessageHandlerRegistration(BinaryMessenger& messenger, std::string channel,
                                                       BinaryMessenger::HandlerId id)
    : messenger_(&messenger), channel_(std::move(channel)), id_(id) {}

// The source is left with a null messenger, so its destructor removes nothing.
MessageHandlerRegistration::MessageHandlerRegistration(MessageHandlerRegistration&& other) noexcept
    : messenger_(std::exchange(other.messenger_, nullptr)), channel_(std::move(other.channel_)), id_(other.id_) {}

MessageHandlerRegistration& MessageHandlerRegistration::operator=(MessageHandlerRegistration&& other) noexcept {
    if (this != &other) {
        // The handler held so far is removed before its channel and id are overwritten, as nothing
        // could remove it afterwards.
        release();
        messenger_ = std::exchange(other.messenger_, nullptr);
        channel_ = std::move(other.channel_);
        id_ = other.id_;
    }
    return *this;
}

MessageHandlerRegistration::~MessageHandlerRegistration() { release(); }

void MessageHandlerRegistration::release() {
    // The id keeps a registration whose handler was replaced from removing the newer one.
    if (messenger_ != nullptr) std::exchange(messenger_, nullptr)->removeMessageHandler(channel_, id_);
}

}  // namespace orvane::channels
