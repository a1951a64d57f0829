// Method calls over the messenger: encoding, the answer guarantees, and the
// coroutine form of a call.
#include "platform/channels/method_channel.h"

#include "platform/channels/channel_trace.h"
#include "platform/channels/standard_method_codec.h"

#include <coroutine>
#include <memory>

namespace orvane::channels {
namespace {

// Turns outgoing calls into encoded messages and raw replies back into a MethodResponse, so a
// caller sees one outcome type whether the transport, the decoding or the handler failed.
// invokeMethod encodes and sends, and its reply callback runs responseFromReply; call reaches the
// same path through a ResponseAwaiter that resumes the coroutine with the result. In the other
// direction, setMethodCallHandler installs a closure that decodes the bytes and pairs the call
// with a MethodResponder. These closures hold a copy of the channel name instead of the channel,
// so they do not depend on its lifetime.
MethodResponse responseFromReply(const std::string& channel, const std::string& method, BinaryReply reply) {
    switch (reply.status) {
        case BinaryReply::Status::NoHandler:
            return MethodResponse::failure(MethodError{std::string(kMissingHandlerErrorCode),
                                                       "no handler on channel " + channel + " for method " + method,
                                                       {}});
        case BinaryReply::Status::Unanswered:
            return MethodResponse::failure(MethodError{std::string(kReplyDroppedErrorCode),
                                                       "the handler of " + method + " on channel " + channel +
                                                           " ended without answering",
                                                       {}});
        // The one status that carries bytes to decode, so it goes on below; the other two become
        // errors without looking at reply.bytes.
        case BinaryReply::Status::Answered: break;
    }
    auto decoded = StandardMethodCodec::decodeResponse(reply.bytes);
    if (!decoded.ok()) {
        return MethodResponse::failure(
            MethodError{std::string(kMalformedReplyErrorCode), decoded.error().describe(), {}});
    }
    return std::move(decoded).value();
}

// The coroutine's side of a pending call. The reply callback may outlive the
// awaiting coroutine (its frame can be destroyed while suspended), so the two
// meet in shared state and the awaiter withdraws its handle when it goes.
class ResponseAwaiter {
public:
    ResponseAwaiter(MethodChannel& channel, std::string method, Value arguments)
        : channel_(channel), method_(std::move(method)), arguments_(std::move(arguments)) {}
    // Moving leaves the source with a null pending_, which is why the destructor checks it: a
    // moved-from awaiter must not withdraw the handle.
    ResponseAwaiter(ResponseAwaiter&&) = default;
    ResponseAwaiter& operator=(ResponseAwaiter&&) = delete;
    // After this a late reply finds no waiter and only stores its response. On the normal path the
    // callback has already emptied the handle.
    ~ResponseAwaiter() {
        if (pending_) pending_->waiter = nullptr;
    }

    bool await_ready() const noexcept { return false; }

    // Responses never arrive inside invokeMethod, so resuming from the callback
    // cannot happen before this function returns.
    void await_suspend(std::coroutine_handle<> waiter) {
        pending_->waiter = waiter;
        // The callback shares ownership of pending_ and captures nothing of the awaiter itself, so
        // it can run after the awaiter is gone.
        channel_.invokeMethod(std::move(method_), std::move(arguments_), [pending = pending_](MethodResponse response) {
            pending->response = std::move(response);
            // The response is stored first because await_resume reads it as soon as the coroutine
            // runs. The handle is emptied before resuming, since the resumed coroutine may finish
            // and destroy the awaiter; the callback's own pointer keeps the state alive meanwhile.
            if (auto waiter = std::exchange(pending->waiter, nullptr)) waiter.resume();
        });
    }

    MethodResponse await_resume() { return std::move(pending_->response); }

private:
    struct Pending {
        MethodResponse response;
        std::coroutine_handle<> waiter;
    };

    MethodChannel& channel_;  // used only inside await_suspend
    std::string method_;
    Value arguments_;
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

void MethodChannel::setMethodCallHandler(CallHandler handler) {
    // Dropping the old registration first also serves the empty handler, which returns on the next
    // line with nothing installed.
    registration_.reset();
    if (!handler) return;
    registration_.emplace(messenger_.setMessageHandler(
        name_, [channel = name_, handler = std::move(handler)](ByteBuffer message, BinaryResponder responder) {
            auto call = StandardMethodCodec::decodeMethodCall(message);
            if (!call.ok()) {
                ChannelTrace::malformedCall(channel, call.error());
                // The method name stays empty because it could not be read from the bytes.
                MethodResponder(std::move(responder), channel, {})
                    .error(std::string(kMalformedCallErrorCode), call.error().describe());
                return;
            }
            ChannelTrace::message(ChannelTrace::Direction::CallReceived, channel, call.value().method);
            // Copied in its own statement because the order in which arguments are evaluated is
            // unspecified: inside the handler call, the name could be read after the call was
            // moved away.
            std::string method = call.value().method;
            handler(std::move(call).value(), MethodResponder(std::move(responder), channel, std::move(method)));
        }));
}

void MethodChannel::invokeMethod(std::string method, Value arguments, ResponseCallback onResponse) {
    if (!onResponse) {
        sendEvent(std::move(method), std::move(arguments));
        return;
    }
    ChannelTrace::message(ChannelTrace::Direction::CallSent, name_, method);
    // The method is copied here, not moved, because the reply closure below still needs the name
    // for its error texts.
    ByteBuffer message = StandardMethodCodec::encodeMethodCall(MethodCall{method, std::move(arguments)});
    messenger_.send(name_, std::move(message),
                    [channel = name_, method = std::move(method), onResponse = std::move(onResponse)](BinaryReply reply) {
                        onResponse(responseFromReply(channel, method, std::move(reply)));
                    });
}

QCoro::Task<MethodResponse> MethodChannel::call(std::string method, Value arguments) {
    co_return co_await ResponseAwaiter(*this, std::move(method), std::move(arguments));
}

void MethodChannel::sendEvent(std::string method, Value arguments) {
    // Traced before the name is moved into the message.
    ChannelTrace::message(ChannelTrace::Direction::EventSent, name_, method);
    messenger_.send(name_, StandardMethodCodec::encodeMethodCall(MethodCall{std::move(method), std::move(arguments)}),
                    {});
}

}  // namespace orvane::channels
