// The handler's one-time handle for answering a method call.
#pragma once

#include "platform/channels/binary_responder.h"
#include "platform/channels/method_response.h"

#include <optional>
#include <string>

namespace orvane::channels {

// Answers exactly once, now or later (keep it, move it into a callback). A
// responder destroyed unanswered makes the caller receive the error
// kReplyDroppedErrorCode, never silence and never "not implemented" (the
// method may well exist; it just did not answer). A second answer asserts in
// debug builds and is ignored otherwise. Move-only; use on the channel's thread.
class MethodResponder {
public:
    MethodResponder(BinaryResponder responder, std::string channel, std::string method);

    void success(Value result = {});
    void error(std::string code, std::optional<std::string> message = std::nullopt, Value details = {});
    void notImplemented();
    void respond(const MethodResponse& response);

    bool hasAnswered() const { return responder_.hasAnswered(); }
    // False for events: the sender expects nothing and answers go nowhere.
    bool expectsReply() const { return responder_.expectsReply(); }

private:
    BinaryResponder responder_;
    std::string channel_;
    std::string method_;
};

}  // namespace orvane::channels
