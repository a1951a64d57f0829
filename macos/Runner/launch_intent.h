// The launch action the library drains, and the launch-intent channel's calls.
#pragma once

#include "platform/channels/method_channel.h"
#include "platform/workspace/workspace.h"

#include <string>
#include <string_view>

namespace orvane::host {

inline constexpr std::string_view kSettingsLaunchAction = "settings";

// The one pending launch action of the process; empty means none. Written by
// URL opening, emptied by the library's "consumeLaunchAction". Main thread only.
class LaunchActionQueue {
public:
    void queue(std::string action) { pending_ = std::move(action); }
    std::string consume() { return std::exchange(pending_, std::string()); }
    const std::string& pending() const { return pending_; }

private:
    std::string pending_;
};

// The launch-intent channel's handler; it needs no bridge, only the queue and
// the workspace, which outlive the channel.
channels::MethodChannel::CallHandler launchIntentHandler(LaunchActionQueue& queue, workspace::Workspace& workspace);

// The trimmed address when it is an http or https URL with a host (the
// scheme in any case); nothing otherwise. The library only ever opens
// download pages it got from the service, and a tampered address must not
// open a local file or start a program.
std::optional<std::string> openableWebAddress(std::string_view text);

}  // namespace orvane::host
