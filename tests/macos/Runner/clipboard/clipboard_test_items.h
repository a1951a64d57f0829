// Items and texts the clipboard suites share.
#pragma once

#include "macos/Runner/clipboard/macos_cloud_clipboard_item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::host::testing {

// Man, ZWJ, woman, ZWJ, girl: one user-perceived character of five code points.
inline const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
// This takes two bytes and the decomposed form three, so the pair shows whether code compares
// bytes or canonically equivalent text.
inline const std::string kComposedE = "\xC3\xA9";     // é as one code point
inline const std::string kDecomposedE = "e\xCC\x81";  // e + combining acute

// With a count of zero or less the result is an empty string.
inline std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int index = 0; index < times; ++index) text += piece;
    return text;
}

// The content size is 5 whatever the text, so a test that depends on sizes has to set its own.
inline MacosCloudClipboardItem textItem(std::int64_t id, std::string text, std::int64_t createdAtMs) {
    return MacosCloudClipboardItem{.id = id,
                                   .kind = MacosCloudClipboardItem::Kind::text,
                                   .text = std::move(text),
                                   .imageData = std::nullopt,
                                   .mimeType = {},
                                   .contentSize = 5,
                                   .createdAtMs = createdAtMs,
                                   .platform = "macos"};
}

// Passing std::nullopt makes an item that is listed without its data, which is not the same as an
// empty vector. The type stays "image/png" even when a test passes JPEG bytes, and the content
// size stays 3; neither is derived from the data.
inline MacosCloudClipboardItem imageItem(std::int64_t id, std::optional<std::vector<std::uint8_t>> data,
                                         std::int64_t createdAtMs) {
    return MacosCloudClipboardItem{.id = id,
                                   .kind = MacosCloudClipboardItem::Kind::image,
                                   .text = {},
                                   .imageData = std::move(data),
                                   .mimeType = "image/png",
                                   .contentSize = 3,
                                   .createdAtMs = createdAtMs,
                                   .platform = "windows"};
}

}  // namespace orvane::host::testing
