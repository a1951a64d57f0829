// The `sender` argument of the framework's calls: nothing, a text-input
// client, or some other object.
#pragma once

#include <memory>

#include "platform/input_method_kit/text_input_client.h"

namespace orvane::imk {

// Holds its object strongly for the length of one call; a controller that
// remembers a client keeps a weak_ptr (see sameClient).
class Sender {
public:
    static Sender none() { return Sender(); }
    static Sender client(std::shared_ptr<TextInputClient> client) {
        Sender sender;
        sender.client_ = std::move(client);
        sender.object_ = sender.client_;
        return sender;
    }
    // An object that is not a text-input client.
    static Sender foreign(std::shared_ptr<const void> object) {
        Sender sender;
        sender.object_ = std::move(object);
        return sender;
    }

    bool isPresent() const { return object_ != nullptr; }
    // Null for none and for a foreign object.
    const std::shared_ptr<TextInputClient>& textInputClient() const { return client_; }

private:
    Sender() = default;
    std::shared_ptr<const void> object_;
    std::shared_ptr<TextInputClient> client_;
};

// True when both name the same live client object (compared by owner, so a
// new object at a dead one's address is never taken for it).
inline bool sameClient(const std::weak_ptr<TextInputClient>& remembered,
                       const std::shared_ptr<TextInputClient>& client) {
    if (client == nullptr || remembered.expired()) return false;
    return !remembered.owner_before(client) && !client.owner_before(remembered);
}

}  // namespace orvane::imk
