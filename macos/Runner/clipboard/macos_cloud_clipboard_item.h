// One cloud-clipboard entry as the host keeps it.
#pragma once

#include "macos/Runner/clipboard/shared_image_bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::host {

// Equality: all fields equal, strings by canonical equivalence, image bytes
// byte for byte (both absent counts as equal). Comparing many items often
// (the list once a second) goes through MacosCloudClipboardItemList, which
// keeps the canonical forms instead of making them at each comparison.
struct MacosCloudClipboardItem {
    enum class Kind { text, image };

    std::int64_t id = 0;  // the service's id; only values above 0 identify an item
    Kind kind = Kind::text;
    std::string text;
    std::optional<SharedImageBytes> imageData;  // shared between copies of the item
    std::string mimeType;
    std::int64_t contentSize = 0;
    std::int64_t createdAtMs = 0;  // milliseconds since 1970
    std::string platform;

    // The entry's title in the status menu: "图片" for an image; for a text,
    // its line breaks as blanks, trimmed, cut to 34 characters and "…" when
    // it has 35 or more.
    std::string menuTitle() const;

    bool operator==(const MacosCloudClipboardItem& other) const;
};

// "text" or "image".
std::string_view rawValue(MacosCloudClipboardItem::Kind kind);

}  // namespace orvane::host
