// Writing a text or an image the library asks for onto the general
// pasteboard, through the cloud clipboard so that it is not uploaded again.
#pragma once

#include "base/clock.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_item.h"
#include "platform/channels/input_method_channel.h"

#include <optional>
#include <span>

namespace orvane::host {

// The item to hand to the coordinator, or nothing when the content is not
// writable: type "text" (trimmed, in any case) with a non-empty text, or type
// "image" with bytes that decode as an image.
std::optional<MacosCloudClipboardItem> clipboardItemFromArguments(
    const channels::input_method::ClipboardContent& content, const base::Clock& clock);

// Whether the bytes decode as an image, refusing images whose decoding would
// take more than a bounded amount of memory.
bool decodesAsImage(std::span<const std::uint8_t> bytes);

inline constexpr std::string_view kClipboardWriteFailed = "clipboard_write_failed";

}  // namespace orvane::host
