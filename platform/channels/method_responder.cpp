// Encodes a handler's answer and hands it to the transport, once.
#include "platform/channels/method_responder.h"

#include "platform/channels/channel_trace.h"
#include "platform/channels/standard_method_codec.h"

#include <cassert>

namespace orvane::channels {

// Builds a MethodResponse from success, error or notImplemented and passes it to respond, the one
// place that checks for an earlier answer, encodes and sends. The channel and method names serve
// only the trace.
MethodResponder::MethodResponder(BinaryResponder responder, std::string channel, std::string method)
    : responder_(std::move(responder)), channel_(std::move(channel)), method_(std::move(method)) {}

void MethodResponder::success(Value result) { respond(MethodResponse::success(std::move(result))); }

void MethodResponder::error(std::string code, std::optional<std::string> message, Value details) {
    respond(MethodResponse::failure(MethodError{std::move(code), std::move(message), std::move(details)}));
}

void MethodResponder::notImplemented() { respond(MethodResponse::notImplemented()); }

void MethodResponder::respond(const MethodResponse& response) {
    assert(!responder_.hasAnswered() && "a method call was answered twice");
    // With asserts compiled out, this keeps the first answer and drops the later one.
    if (responder_.hasAnswered()) return;
    if (!responder_.expectsReply()) {
        responder_.answer({});  // an event: nobody listens for the answer
        return;
    }
    // Reached only when a reply is expected, so answers to events are neither traced nor encoded.
    ChannelTrace::response(channel_, method_, response);
    responder_.answer(StandardMethodCodec::encodeResponse(response));
}

}  // namespace orvane::channels
