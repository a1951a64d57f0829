// Optional debug log of channel traffic: which method went where and how it was
// answered. Off unless the logging rules enable "orvane.channels.debug".
#pragma once

#include "platform/channels/channel_contract.h"
#include "platform/channels/decode_result.h"
#include "platform/channels/method_response.h"

#include <string>
#include <string_view>

namespace orvane::channels {

// Lines name the channel, the method and the kind of outcome (with an error's
// code). Argument and result values, and error messages, are never traced:
// they carry user text, tokens and clipboard contents.
class ChannelTrace {
public:
    enum class Direction { CallSent, EventSent, CallReceived };

    static bool enabled();
    static void message(Direction direction, std::string_view channel, std::string_view method);
    static void response(std::string_view channel, std::string_view method, const MethodResponse& response);
    static void malformedCall(std::string_view channel, const DecodeError& error);
    // A value that does not match its method's contract; `part` is
    // "arguments" or "answer". Problems name keys and kinds only.
    static void contractProblems(std::string_view channel, std::string_view method, std::string_view part,
                                 const std::vector<ContractProblem>& problems);

    // Every trace line passes through the shared secret redaction before it is
    // written, so a method name or error code can never leak a token either.
    static std::string redactForTrace(std::string line);

private:
    static void write(std::string line);
};

}  // namespace orvane::channels
