// The launch-intent channel: the launch action the host keeps for the library
// (a link the product was opened with), and opening web pages. The host tells
// the library when there is an action to take.
#pragma once

#include "platform/channels/channel_contract.h"
#include "platform/channels/channel_names.h"

#include <string>
#include <string_view>

namespace orvane::channels::launch_intent {

template <class Arguments, class Result>
struct Method : ChannelMethod<Arguments, Result> {
    static constexpr std::string_view kChannel = kLaunchIntentChannel;
};

template <class Arguments>
struct Event : ChannelEvent<Arguments> {
    static constexpr std::string_view kChannel = kLaunchIntentChannel;
};

// "openUrl". A missing or mistyped address reads as the empty text, which
// the host does not open.
struct UrlArguments {
    std::string url;

    Value encode() const;
    static Decoded<UrlArguments> decode(const Value& value);
    friend bool operator==(const UrlArguments&, const UrlArguments&) = default;
};

// The pending action, emptied by the call; empty when there is none.
struct ConsumeLaunchAction : Method<NoArguments, std::string> {
    static constexpr std::string_view kName = "consumeLaunchAction";
};
// True when the address is a web page and the system opened it.
struct OpenUrl : Method<UrlArguments, bool> {
    static constexpr std::string_view kName = "openUrl";
};

// Host to library: a plain text, the action itself or kDrainLaunchActions,
// which asks the library to consume the host's pending action.
struct LaunchAction : Event<std::string> {
    static constexpr std::string_view kName = "launchAction";
};
inline constexpr std::string_view kDrainLaunchActions = "__drain_launch_actions__";

}  // namespace orvane::channels::launch_intent
