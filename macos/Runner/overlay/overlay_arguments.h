// The arguments of "updateVoiceStatusOverlay" as the capsule takes them: read
// by the channel's contract, trimmed, with the capsule's own defaults.
#pragma once

#include "platform/channels/value.h"

#include <cstdint>
#include <string>

namespace orvane::host {

// Strings are trimmed; a missing key or one of another type takes its default.
struct OverlayArguments {
    bool visible = false;
    std::string state = "recording";
    std::string title = "正在听写";
    std::string subtitle = "再次按快捷键结束录音";
    std::string text;
    bool copyEnabled = false;
    std::int64_t seconds = 0;
    std::string actionLabel;
    std::string action;
    std::string microphoneLabel;
    std::string notice;

    friend bool operator==(const OverlayArguments&, const OverlayArguments&) = default;
};

// No map reads as the defaults (not visible).
OverlayArguments readOverlayArguments(const channels::ValueMap* arguments);

}  // namespace orvane::host
