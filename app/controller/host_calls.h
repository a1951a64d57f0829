// The controller's one way to call the host: every call on the four host
// channels goes through here, so failures are logged and defaulted alike.
#pragma once

#include "base/json_reader.h"
#include "platform/channels/binary_messenger.h"
#include "platform/channels/method_channel.h"
#include "platform/channels/value.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <string_view>

namespace orvane::app::controller {

enum class HostChannel { inputMethod, macosShortcuts, launchIntent, macosClipboard };

// A host call that failed answers none, after one debug line "<what> failed: "
// with the error; the caller then takes its own default. Arguments are never
// logged ("configure" carries the access token).
//
// Thread use: the main thread; the messenger outlives this object.
class HostCalls {
public:
    explicit HostCalls(channels::BinaryMessenger& messenger);

    channels::MethodChannel& channel(HostChannel which);

    QCoro::Task<std::optional<channels::Value>> call(HostChannel which, std::string method,
                                                     channels::Value arguments, std::string what);
    // The same for the few calls whose failure line is worded otherwise:
    // `failureLine` is followed by the error.
    QCoro::Task<std::optional<channels::Value>> callLoggingAs(HostChannel which, std::string method,
                                                              channels::Value arguments, std::string failureLine);
    // True only when the host answered exactly true.
    QCoro::Task<bool> callForTrue(HostChannel which, std::string method, channels::Value arguments,
                                  std::string what);

private:
    channels::MethodChannel inputMethod_;
    channels::MethodChannel macosShortcuts_;
    channels::MethodChannel launchIntent_;
    channels::MethodChannel macosClipboard_;
};

// The answer as text, trimmed: a text answer, else empty.
std::string trimmedText(const std::optional<channels::Value>& answer);
bool isExactlyTrue(const std::optional<channels::Value>& answer);
// The answer as JSON, for the records that read host maps; bytes and typed
// lists become arrays of numbers.
base::Json jsonFromValue(const channels::Value& value);

}  // namespace orvane::app::controller

namespace orvane::app::controller {

// JSON as a channel value: integers that fit 32 bits as 32-bit integers, as
// the standard codec writes them; other numbers as 64-bit integers or reals.
channels::Value valueFromJson(const base::Json& json);
// A map of one entry (gcc cannot keep a braced map of literals in a coroutine frame).
channels::Value mapOf(std::string key, channels::Value value);

}  // namespace orvane::app::controller

namespace orvane::app::controller {

// A host value as the text the library reads from it: a text as it is, none
// as empty, anything else in its printed form.
std::string textOf(const channels::Value& value);

}  // namespace orvane::app::controller
