// The one error the service client raises for what the service itself
// reported (a reply outside 200-299, a refused stream, a stream error event).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace orvane::app {

// `message` is shown to the user as it is; `statusCode` is the HTTP status of
// a failed reply, or a code the client chose (401 for a session that cannot be
// refreshed, 402 for an exhausted quota on the stream), or none.
class ApiException : public std::runtime_error {
public:
    explicit ApiException(std::string message, std::optional<int> statusCode = std::nullopt)
        : std::runtime_error(message), message_(std::move(message)), statusCode_(statusCode) {}

    const std::string& message() const { return message_; }
    std::optional<int> statusCode() const { return statusCode_; }

private:
    std::string message_;
    std::optional<int> statusCode_;
};

}  // namespace orvane::app
