// A named method channel over a binary messenger: calls out, answers back, and
// a handler for the calls that come in.
#pragma once

#include "platform/channels/binary_messenger.h"
#include "platform/channels/method_call.h"
#include "platform/channels/method_responder.h"
#include "platform/channels/method_response.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::channels {

// Calling: every call gets exactly one MethodResponse, always later on the event
// loop and never inside the calling function. A channel nobody handles answers
// kMissingHandlerErrorCode at once; a handler that drops its responder answers
// kReplyDroppedErrorCode; bytes that do not decode answer
// kMalformedReplyErrorCode. So a caller never hangs while the messenger lives.
//
// Handling: calls reach the handler one at a time on the event loop, in the
// order they were sent on this channel. A call whose bytes do not decode is
// answered kMalformedCallErrorCode without reaching the handler.
//
// The messenger must outlive the channel. Destroying the channel removes its
// handler; calls it already sent are still answered (the answer path does not
// touch the channel). All use is on the messenger's thread.
class MethodChannel {
public:
    using CallHandler = std::function<void(MethodCall call, MethodResponder responder)>;
    using ResponseCallback = std::function<void(MethodResponse response)>;

    MethodChannel(BinaryMessenger& messenger, std::string name);
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const std::string& name() const { return name_; }

    // Replaces any earlier handler; an empty handler removes it, after which
    // callers get kMissingHandlerErrorCode.
    void setMethodCallHandler(CallHandler handler);

    // An empty onResponse makes this sendEvent.
    void invokeMethod(std::string method, Value arguments, ResponseCallback onResponse);
    // The same call for coroutines: co_await channel.call("name", arguments).
    QCoro::Task<MethodResponse> call(std::string method, Value arguments = {});
    // A call that expects no answer; lost without effect when nobody listens.
    void sendEvent(std::string method, Value arguments = {});

private:
    BinaryMessenger& messenger_;
    std::string name_;
    std::optional<MessageHandlerRegistration> registration_;
};

}  // namespace orvane::channels
