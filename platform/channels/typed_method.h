// Calling, answering and sending the methods of the typed channel headers:
// arguments and answers are written and read by the method's contract, and
// whatever does not match it is traced (see ChannelTrace::contractProblems).
#pragma once

#include "platform/channels/channel_contract.h"
#include "platform/channels/channel_trace.h"
#include "platform/channels/method_call.h"
#include "platform/channels/method_channel.h"
#include "platform/channels/method_dispatcher.h"
#include "platform/channels/method_responder.h"

#include <string>
#include <type_traits>
#include <utility>

namespace orvane::channels {

// The arguments of a received call of M, with the contract's defaults for
// what does not match (traced).
template <class M>
Decoded<typename M::Arguments> readArguments(const Value& arguments) {
    Decoded<typename M::Arguments> read = ContractCodec<typename M::Arguments>::decode(arguments);
    ChannelTrace::contractProblems(M::kChannel, M::kName, "arguments", read.problems);
    return read;
}

// The answer of a call of M, likewise.
template <class M>
Decoded<typename M::Result> readAnswer(const Value& answer) {
    Decoded<typename M::Result> read = ContractCodec<typename M::Result>::decode(answer);
    ChannelTrace::contractProblems(M::kChannel, M::kName, "answer", read.problems);
    return read;
}

template <class M>
Value encodeArguments(const typename M::Arguments& arguments) {
    return ContractCodec<typename M::Arguments>::encode(arguments);
}

// Answers one call of M, now or later; the rules of MethodResponder hold.
template <class M>
class ResultResponder {
public:
    explicit ResultResponder(MethodResponder responder) : responder_(std::move(responder)) {}

    void success(const typename M::Result& result) {
        responder_.success(ContractCodec<typename M::Result>::encode(result));
    }
    bool hasAnswered() const { return responder_.hasAnswered(); }

private:
    MethodResponder responder_;
};

// A handler of M for a MethodDispatcher that answers at once:
// `Result handler(Arguments)`. A handler may instead answer with a map a
// component built after the contract, which goes as it is.
template <class M, class Handler>
MethodChannel::CallHandler answering(Handler handler) {
    return [handler = std::move(handler)](MethodCall call, MethodResponder responder) {
        typename M::Arguments arguments = readArguments<M>(call.arguments).value;
        auto result = handler(std::move(arguments));
        if constexpr (std::is_same_v<decltype(result), ValueMap> || std::is_same_v<decltype(result), Value>) {
            responder.success(Value(std::move(result)));
        } else {
            responder.success(ContractCodec<typename M::Result>::encode(result));
        }
    };
}

// A handler of M that answers when it can: `void handler(Arguments, ResultResponder<M>)`.
template <class M, class Handler>
MethodChannel::CallHandler answeringLater(Handler handler) {
    return [handler = std::move(handler)](MethodCall call, MethodResponder responder) {
        typename M::Arguments arguments = readArguments<M>(call.arguments).value;
        handler(std::move(arguments), ResultResponder<M>(std::move(responder)));
    };
}

template <class M, class Handler>
MethodDispatcher& answer(MethodDispatcher& dispatcher, Handler handler) {
    return dispatcher.on(M::kName, answering<M>(std::move(handler)));
}

template <class M, class Handler>
MethodDispatcher& answerLater(MethodDispatcher& dispatcher, Handler handler) {
    return dispatcher.on(M::kName, answeringLater<M>(std::move(handler)));
}

// Sends the event E on `channel`, which must be E's channel.
template <class E>
void sendEvent(MethodChannel& channel, const typename E::Arguments& arguments) {
    channel.sendEvent(std::string(E::kName), ContractCodec<typename E::Arguments>::encode(arguments));
}

}  // namespace orvane::channels
