// The host folder owns the library's ends of the host channels: the calls out,
// the events in and the phone build's hooks.
//
// The controller's one way to call the host: every call on the four host
// channels goes through here, so failures are logged and defaulted alike.
#pragma once

#include "base/json_reader.h"
#include "platform/channels/binary_messenger.h"
#include "platform/channels/method_channel.h"
#include "platform/channels/typed_method.h"
#include "platform/channels/value.h"

#include <QCoro/QCoroTask>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::app::controller {

enum class HostChannel { inputMethod, macosShortcuts, launchIntent, macosClipboard };

// A host call names its method by its type in the channel headers
// (platform/channels/*_channel.h): the arguments are written and the answer
// read by the method's contract, and what does not match it is traced. A call
// that failed answers none, after one debug line "<what> failed: " with the
// error; the caller then takes its own default. Arguments are never logged
// ("configure" carries the access token).
//
// The calls are not coroutines themselves: the arguments are written before
// anything waits. In a coroutine, pass a named argument struct, never a braced
// one: GCC 12 destroys a braced aggregate temporary of a co_await expression
// twice.
//
// Thread use: the main thread; the messenger outlives this object.
class HostCalls {
public:
    explicit HostCalls(channels::BinaryMessenger& messenger);

    channels::MethodChannel& channel(HostChannel which);

    template <class M>
    QCoro::Task<std::optional<typename M::Result>> call(const typename M::Arguments& arguments, std::string what) {
        return answerOf<M>(callValue(M::kChannel, M::kName, channels::encodeArguments<M>(arguments),
                                         std::move(what) + " failed: "));
    }
    template <class M>
    QCoro::Task<std::optional<typename M::Result>> call(std::string what) {
        return call<M>(typename M::Arguments{}, std::move(what));
    }
    // The same for the few calls whose failure line is worded otherwise:
    // `failureLine` is followed by the error.
    template <class M>
    QCoro::Task<std::optional<typename M::Result>> callLoggingAs(const typename M::Arguments& arguments,
                                                                 std::string failureLine) {
        return answerOf<M>(callValue(M::kChannel, M::kName, channels::encodeArguments<M>(arguments),
                                         std::move(failureLine)));
    }
    // The answer with what of it did not match the contract, for the callers
    // that tell a malformed answer from a default one.
    template <class M>
    QCoro::Task<std::optional<channels::Decoded<typename M::Result>>> callReading(
        const typename M::Arguments& arguments, std::string what) {
        return readingOf<M>(
            callValue(M::kChannel, M::kName, channels::encodeArguments<M>(arguments), std::move(what) + " failed: "));
    }
    // True only when the host answered exactly true.
    template <class M>
        requires std::same_as<typename M::Result, bool>
    QCoro::Task<bool> callForTrue(const typename M::Arguments& arguments, std::string what) {
        return isTrue(call<M>(arguments, std::move(what)));
    }
    template <class M>
        requires std::same_as<typename M::Result, bool>
    QCoro::Task<bool> callForTrue(std::string what) {
        return callForTrue<M>(typename M::Arguments{}, std::move(what));
    }
    // The response as it came, for the callers that report a failure
    // themselves; read a value with channels::readAnswer<M>.
    template <class M>
    QCoro::Task<channels::MethodResponse> exchange(const typename M::Arguments& arguments) {
        return channelNamed(M::kChannel).call(std::string(M::kName), channels::encodeArguments<M>(arguments));
    }
    template <class M>
    QCoro::Task<channels::MethodResponse> exchange() {
        return exchange<M>(typename M::Arguments{});
    }

private:
    channels::MethodChannel& channelNamed(std::string_view name);
    QCoro::Task<std::optional<channels::Value>> callValue(std::string_view channel, std::string_view method,
                                                              channels::Value arguments, std::string failureLine);

    template <class M>
    static QCoro::Task<std::optional<typename M::Result>> answerOf(
        QCoro::Task<std::optional<channels::Value>> pending) {
        const std::optional<channels::Value> answer = co_await std::move(pending);
        if (!answer) co_return std::nullopt;
        co_return channels::readAnswer<M>(*answer).value;
    }
    template <class M>
    static QCoro::Task<std::optional<channels::Decoded<typename M::Result>>> readingOf(
        QCoro::Task<std::optional<channels::Value>> pending) {
        const std::optional<channels::Value> answer = co_await std::move(pending);
        if (!answer) co_return std::nullopt;
        co_return channels::readAnswer<M>(*answer);
    }
    static QCoro::Task<bool> isTrue(QCoro::Task<std::optional<bool>> pending);

    channels::MethodChannel inputMethod_;
    channels::MethodChannel macosShortcuts_;
    channels::MethodChannel launchIntent_;
    channels::MethodChannel macosClipboard_;
};

// The text answer trimmed; empty when there was none.
std::string trimmedText(const std::optional<std::string>& answer);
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
