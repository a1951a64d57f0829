// Reading the overlay's argument map.
#include "macos/Runner/overlay/overlay_arguments.h"

#include "base/unicode_text.h"
#include "macos/Runner/shortcut_preset.h"

namespace orvane::host {
namespace {

std::string trimmedOverlayText(const channels::ValueMap& map, std::string_view key, std::string_view fallback) {
    const std::string* text = map.get(key).asString();
    return std::string(text != nullptr ? base::trimWhitespace(*text) : fallback);
}

bool overlayBoolOr(const channels::ValueMap& map, std::string_view key, bool fallback) {
    const auto value = map.get(key).asBool();
    return value.value_or(fallback);
}

}  // namespace

OverlayArguments readOverlayArguments(const channels::ValueMap* arguments) {
    OverlayArguments read;
    if (arguments == nullptr) return read;
    const channels::ValueMap& map = *arguments;
    read.visible = overlayBoolOr(map, "visible", false);
    read.state = trimmedOverlayText(map, "state", read.state);
    read.title = trimmedOverlayText(map, "title", read.title);
    read.subtitle = trimmedOverlayText(map, "subtitle", read.subtitle);
    read.text = trimmedOverlayText(map, "text", "");
    read.copyEnabled = overlayBoolOr(map, "copyEnabled", false);
    read.seconds = integerValueOf(map.get("seconds")).value_or(0);
    read.actionLabel = trimmedOverlayText(map, "actionLabel", "");
    read.action = trimmedOverlayText(map, "action", "");
    read.microphoneLabel = trimmedOverlayText(map, "microphoneLabel", "");
    read.notice = trimmedOverlayText(map, "notice", "");
    return read;
}

}  // namespace orvane::host
