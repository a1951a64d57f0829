// Host calls: the four channels, failures logged as one line and defaulted.
#include "app/controller/host/host_calls.h"

#include "app/controller/controller_log.h"
#include "base/unicode_text.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/method_response.h"

#include <variant>

namespace orvane::app::controller {

// Sends the controller's calls out to the host and turns host values into JSON or text and back.
// The templates in the header encode the arguments and hand them to callValue, which picks the
// channel by name, waits for the response and yields either the value or, after one debug line,
// nothing. The templates then decode that value by the method's contract, and isTrue folds a
// missing answer into false. The conversion functions keep no state and call themselves for nested
// lists and maps.
HostCalls::HostCalls(channels::BinaryMessenger& messenger)
    : inputMethod_(messenger, std::string(channels::kInputMethodChannel)),
      macosShortcuts_(messenger, std::string(channels::kMacosShortcutsChannel)),
      launchIntent_(messenger, std::string(channels::kLaunchIntentChannel)),
      macosClipboard_(messenger, std::string(channels::kMacosClipboardChannel)) {}

// There is no default label, so a compiler that warns about unhandled enumerators can point here
// when HostChannel grows.
channels::MethodChannel& HostCalls::channel(HostChannel which) {
    switch (which) {
        case HostChannel::inputMethod: return inputMethod_;
        case HostChannel::macosShortcuts: return macosShortcuts_;
        case HostChannel::launchIntent: return launchIntent_;
        case HostChannel::macosClipboard: return macosClipboard_;
    }
    // Reached only if `which` holds none of the four enumerators; without it control would run off
    // the end of a function that must return a reference.
    return inputMethod_;
}

// Any name other than the three compared here gets the input method channel without a log line, so
// a new channel needs its own comparison.
channels::MethodChannel& HostCalls::channelNamed(std::string_view name) {
    if (name == channels::kMacosShortcutsChannel) return macosShortcuts_;
    if (name == channels::kLaunchIntentChannel) return launchIntent_;
    if (name == channels::kMacosClipboardChannel) return macosClipboard_;
    return inputMethod_;
}

// The channel stays valid across the await: the controller owns this object
// and the calls it sends are answered without touching the channel.
QCoro::Task<std::optional<channels::Value>> HostCalls::callValue(std::string_view channel, std::string_view method,
                                                                     channels::Value arguments,
                                                                     std::string failureLine) {
    // Both views are read before the first suspension. Code after the await that used `channel` or
    // `method` would need their characters to outlive the caller.
    const channels::MethodResponse response =
        co_await channelNamed(channel).call(std::string(method), std::move(arguments));
    // The pointer leads into `response`, which lives in this coroutine, so the value is copied out
    // and not handed on by address.
    if (const channels::Value* value = response.value()) co_return *value;
    // The line already ends in its separator: "show input method picker" arrives as "show input
    // method picker failed: " and the error is appended.
    kControllerLog.debug(failureLine + channels::debugText(response));
    co_return std::nullopt;
}

QCoro::Task<bool> HostCalls::isTrue(QCoro::Task<std::optional<bool>> pending) {
    co_return (co_await std::move(pending)).value_or(false);
}

std::string trimmedText(const std::optional<std::string>& answer) {
    return answer ? std::string(base::trimWhitespace(*answer)) : std::string();
}

namespace {

template <typename List>
base::Json jsonArrayOf(const List& list) {
    // Started as an explicit array, because a default JSON value is null and an empty list would
    // then come out as null, not as [].
    base::Json array = base::Json::array();
    for (const auto& item : list) array.push_back(item);
    return array;
}

}  // namespace

base::Json jsonFromValue(const channels::Value& value) {
    return std::visit(
        [](const auto& stored) -> base::Json {
            using Stored = std::decay_t<decltype(stored)>;
            if constexpr (std::is_same_v<Stored, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<Stored, channels::ValueList>) {
                base::Json array = base::Json::array();
                for (const channels::Value& item : stored) array.push_back(jsonFromValue(item));
                return array;
            } else if constexpr (std::is_same_v<Stored, channels::ValueMap>) {
                base::Json object = base::Json::object();
                for (const auto& entry : stored) {
                    const std::string* key = entry.key.asString();
                    // JSON members need text keys, so other keys use their printed form. Two
                    // entries whose keys give the same text leave one member, holding the later
                    // value.
                    object[key != nullptr ? *key : channels::debugText(entry.key)] = jsonFromValue(entry.value);
                }
                return object;
            } else if constexpr (std::is_same_v<Stored, channels::ByteBuffer> ||
                                 std::is_same_v<Stored, channels::Int32List> ||
                                 std::is_same_v<Stored, channels::Int64List> ||
                                 std::is_same_v<Stored, channels::Float32List> ||
                                 std::is_same_v<Stored, channels::Float64List>) {
                return jsonArrayOf(stored);
            } else {
                // Whatever type remains must convert to base::Json by itself; one that does not
                // stops the build and needs a branch above.
                return stored;
            }
        },
        value.storage());
}

}  // namespace orvane::app::controller

namespace orvane::app::controller {

// Not an exact inverse of jsonFromValue: a byte buffer holding 1 and 2 becomes [1,2] there and
// comes back here as a general list of two 32-bit integers.
channels::Value valueFromJson(const base::Json& json) {
    switch (json.type()) {
        case base::Json::value_t::null: return channels::Value();
        case base::Json::value_t::boolean: return channels::Value(json.get<bool>());
        case base::Json::value_t::number_integer:
        case base::Json::value_t::number_unsigned: {
            const auto number = json.get<std::int64_t>();
            // Both bounds are included: 2147483647 stays a 32-bit integer, 2147483648 goes out as
            // a 64-bit one.
            if (number >= INT32_MIN && number <= INT32_MAX) return channels::Value(static_cast<std::int32_t>(number));
            return channels::Value(number);
        }
        case base::Json::value_t::number_float: return channels::Value(json.get<double>());
        case base::Json::value_t::string: return channels::Value(json.get<std::string>());
        case base::Json::value_t::array: {
            channels::ValueList list;
            for (const base::Json& item : json) list.push_back(valueFromJson(item));
            return channels::Value(std::move(list));
        }
        case base::Json::value_t::object: {
            channels::ValueMap map;
            for (const auto& [key, item] : json.items()) map.set(channels::Value(key), valueFromJson(item));
            return channels::Value(std::move(map));
        }
        // JSON kinds with no channel counterpart, such as binary, become the null value.
        default: return channels::Value();
    }
}

}  // namespace orvane::app::controller

namespace orvane::app::controller {

channels::Value mapOf(std::string key, channels::Value value) {
    channels::ValueMap map;
    map.set(channels::Value(std::move(key)), std::move(value));
    return channels::Value(std::move(map));
}

}  // namespace orvane::app::controller

namespace orvane::app::controller {

std::string textOf(const channels::Value& value) {
    // Tested first so that a text is returned bare and not in its printed form.
    if (const std::string* text = value.asString()) return *text;
    return value.isNull() ? std::string() : channels::debugText(value);
}

}  // namespace orvane::app::controller
