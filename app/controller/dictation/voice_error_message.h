// The short Chinese message a dictation error is shown as, and the channel
// error type whose text form the message rules know.
#pragma once

#include "platform/channels/method_response.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::app::controller {

// A host call that failed, raised where a flow must stop on it. Its text is
// "PlatformException(<code>, <message>, <details>, null)", the form the
// message rules strip.
class HostCallError : public std::runtime_error {
public:
    explicit HostCallError(const channels::MethodError& error);
    const std::string& code() const { return code_; }
    const std::string& message() const { return message_; }

private:
    std::string code_;
    std::string message_;
};

// The first matching rule: permission words, empty audio, the keyboard's
// recorder, else the trimmed message; blank gives `fallback`.
std::string friendlyVoiceErrorMessage(std::string_view message, std::string_view fallback);

// A service error's or a host call's own message; anything else by its text
// without a leading "Exception:" or "PlatformException(<code>, ".
std::string voiceErrorMessage(const std::exception_ptr& error, std::string_view fallback);

}  // namespace orvane::app::controller
