// One cloud-clipboard entry as the host keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::host {

struct MacosCloudClipboardItem {
    enum class Kind { text, image };

    std::int64_t id = 0;
    Kind kind = Kind::text;
    std::string text;
    std::optional<std::vector<std::uint8_t>> imageData;
    std::string mimeType;
    std::int64_t contentSize = 0;
    std::int64_t createdAtMs = 0;  // milliseconds since 1970
    std::string platform;

    // The one-line title the status menu lists the item under.
    std::string menuTitle() const;

    friend bool operator==(const MacosCloudClipboardItem&, const MacosCloudClipboardItem&) = default;
};

}  // namespace orvane::host
