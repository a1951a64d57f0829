// The outcome of decoding bytes received over a channel: a value, or the reason
// the bytes were refused and where.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace orvane::channels {

struct DecodeError {
    std::size_t offset = 0;  // byte offset at which the input stopped making sense
    std::string reason;

    std::string describe() const { return "at byte " + std::to_string(offset) + ": " + reason; }
};

template <class T>
class DecodeResult {
public:
    DecodeResult(T value) : outcome_(std::move(value)) {}
    DecodeResult(DecodeError error) : outcome_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(outcome_); }
    // Precondition for both: ok() says which one is held.
    const T& value() const& { return std::get<T>(outcome_); }
    T&& value() && { return std::get<T>(std::move(outcome_)); }
    const DecodeError& error() const { return std::get<DecodeError>(outcome_); }

private:
    std::variant<T, DecodeError> outcome_;
};

}  // namespace orvane::channels
