// Reading the overlay's argument map.
#include "macos/Runner/overlay/overlay_arguments.h"

#include "base/unicode_text.h"
#include "platform/channels/macos_shortcuts_channel.h"

namespace orvane::host {
namespace {

// Decodes the channel's argument map by its contract and copies the result into OverlayArguments,
// passing each string through trimmedOr. A null map skips decoding and returns the defaults. The
// fallback covers only an absent string; one that is present but blank comes out empty.
std::string trimmedOr(const std::optional<std::string>& text, std::string_view fallback) {
    return std::string(text ? base::trimWhitespace(*text) : fallback);
}

}  // namespace

OverlayArguments readOverlayArguments(const channels::ValueMap* arguments) {
    OverlayArguments read;
    if (arguments == nullptr) return read;
    const channels::macos_shortcuts::OverlayArguments sent =
        channels::macos_shortcuts::OverlayArguments::decode(channels::Value(*arguments)).value;
    read.visible = sent.visible;
    // The fallback is the default already held in `read`. A state sent as two spaces therefore
    // ends up empty, not "recording"; presentOverlay later replaces empty states, titles and
    // subtitles.
    read.state = trimmedOr(sent.state, read.state);
    read.title = trimmedOr(sent.title, read.title);
    read.subtitle = trimmedOr(sent.subtitle, read.subtitle);
    read.text = trimmedOr(sent.text, "");
    read.copyEnabled = sent.copyEnabled;
    read.seconds = sent.seconds;
    read.actionLabel = trimmedOr(sent.actionLabel, "");
    read.action = trimmedOr(sent.action, "");
    read.microphoneLabel = trimmedOr(sent.microphoneLabel, "");
    read.notice = trimmedOr(sent.notice, "");
    return read;
}

}  // namespace orvane::host
