// Reading the overlay's argument map.
#include "macos/Runner/overlay/overlay_arguments.h"

#include "base/unicode_text.h"
#include "macos/Runner/shortcut_preset.h"

namespace orvane::host {
namespace {

std::string trimmedTextOr(const channels::ValueMap& map, std::string_view key, std::string_view fallback) {
    const std::string* text = map.get(key).asString();
    return std::string(text != nullptr ? base::trimWhitespace(*text) : fallback);
}

bool boolOr(const channels::ValueMap& map, std::string_view key, bool fallback) {
    const auto value = map.get(key).asBool();
    return value.value_or(fallback);
}

}  // namespace

OverlayArguments readOverlayArguments(const channels::ValueMap* arguments) {
    OverlayArguments read;
    if (arguments == nullptr) return read;
    const channels::ValueMap& map = *arguments;
    read.visible = boolOr(map, "visible", false);
    read.state = trimmedTextOr(map, "state", read.state);
    read.title = trimmedTextOr(map, "title", read.title);
    read.subtitle = trimmedTextOr(map, "subtitle", read.subtitle);
    read.text = trimmedTextOr(map, "text", "");
    read.copyEnabled = boolOr(map, "copyEnabled", false);
    read.seconds = integerValueOf(map.get("seconds")).value_or(0);
    read.actionLabel = trimmedTextOr(map, "actionLabel", "");
    read.action = trimmedTextOr(map, "action", "");
    read.microphoneLabel = trimmedTextOr(map, "microphoneLabel", "");
    read.notice = trimmedTextOr(map, "notice", "");
    return read;
}

}  // namespace orvane::host
