// What a method call comes back with: a value, an error, or "not implemented".
#pragma once

#include "platform/channels/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvane::channels {

// Error codes this layer answers with by itself, so that a caller never waits
// for an answer that cannot come. Handlers use their own codes.
//   Nobody handles the channel on the other side (answered at once).
inline constexpr std::string_view kMissingHandlerErrorCode = "channel_missing_handler";
//   The handler released its responder without answering.
inline constexpr std::string_view kReplyDroppedErrorCode = "channel_reply_dropped";
//   The call's bytes did not decode on the handler's side.
inline constexpr std::string_view kMalformedCallErrorCode = "channel_malformed_call";
//   The answer's bytes did not decode on the caller's side.
inline constexpr std::string_view kMalformedReplyErrorCode = "channel_malformed_reply";

struct MethodError {
    std::string code;
    std::optional<std::string> message;  // the codec carries "no message" apart from ""
    Value details;

    friend bool operator==(const MethodError&, const MethodError&) = default;
};

class MethodResponse {
public:
    struct NotImplemented {
        friend bool operator==(NotImplemented, NotImplemented) = default;
    };

    // A successful null answer; present so awaiting helpers can default-construct.
    MethodResponse() = default;
    static MethodResponse success(Value value) { return MethodResponse(std::move(value)); }
    static MethodResponse failure(MethodError error) { return MethodResponse(std::move(error)); }
    static MethodResponse notImplemented() { return MethodResponse(NotImplemented{}); }

    bool isSuccess() const { return std::holds_alternative<Value>(outcome_); }
    bool isError() const { return std::holds_alternative<MethodError>(outcome_); }
    bool isNotImplemented() const { return std::holds_alternative<NotImplemented>(outcome_); }
    // Null unless the response is of that kind.
    const Value* value() const { return std::get_if<Value>(&outcome_); }
    const MethodError* error() const { return std::get_if<MethodError>(&outcome_); }

    friend bool operator==(const MethodResponse&, const MethodResponse&) = default;

private:
    using Outcome = std::variant<Value, MethodError, NotImplemented>;
    explicit MethodResponse(Outcome outcome) : outcome_(std::move(outcome)) {}

    Outcome outcome_;
};

std::string debugText(const MethodResponse& response);

}  // namespace orvane::channels
