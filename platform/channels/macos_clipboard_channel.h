// The cloud-clipboard channel: the library tells the host where and as whom
// to synchronise, asks for a synchronisation now, and copies a listed item;
// the host sends each new snapshot.
#pragma once

#include "platform/channels/channel_contract.h"
#include "platform/channels/channel_names.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::channels::macos_clipboard {

template <class Arguments, class Result>
struct Method : ChannelMethod<Arguments, Result> {
    static constexpr std::string_view kChannel = kMacosClipboardChannel;
};

template <class Arguments>
struct Event : ChannelEvent<Arguments> {
    static constexpr std::string_view kChannel = kMacosClipboardChannel;
};

// "configure". The token and the identity are secrets: never log them.
struct ConfigureArguments {
    // Missing or of another kind: synchronise.
    std::optional<bool> enabled;
    std::string baseUrl;
    std::string accessToken;  // empty when nobody is signed in
    // An integer as the library sends it (0 when signed out); the host reads
    // other kinds by its own lenient rule, so the value is kept as it came.
    Value userId;
    std::string deviceId;  // blank: the host's stored identifier

    Value encode() const;
    static Decoded<ConfigureArguments> decode(const Value& value);
    friend bool operator==(const ConfigureArguments&, const ConfigureArguments&) = default;
};

// "copyItem": the listed item's id, a number or a decimal text with an
// optional "+"; anything else is 0, which no item has.
struct CopyItemArguments {
    std::int64_t id = 0;

    Value encode() const;
    static Decoded<CopyItemArguments> decode(const Value& value);
    friend bool operator==(const CopyItemArguments&, const CopyItemArguments&) = default;
};

// The answers carry the coordinator's snapshot map ("state", "status",
// "items"), which the library does not read.
struct Configure : Method<ConfigureArguments, Value> {
    static constexpr std::string_view kName = "configure";
};
struct GetSnapshot : Method<NoArguments, Value> {
    static constexpr std::string_view kName = "getSnapshot";
};
// Synchronises now, then answers the snapshot.
struct Refresh : Method<NoArguments, Value> {
    static constexpr std::string_view kName = "refresh";
};
struct CopyItem : Method<CopyItemArguments, bool> {
    static constexpr std::string_view kName = "copyItem";
};

// Host to library.
struct SnapshotChanged : Event<Value> {
    static constexpr std::string_view kName = "snapshotChanged";
};

}  // namespace orvane::channels::macos_clipboard
