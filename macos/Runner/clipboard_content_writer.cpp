// Reading the clipboard write's arguments into an item.
#include "macos/Runner/clipboard_content_writer.h"

#include "base/unicode_text.h"
#include "macos/Runner/clipboard/bounded_image_decoder.h"

namespace orvane::host {
namespace {

// A byte buffer, or a list of integers 0..255; anything else is no bytes.
std::optional<std::vector<std::uint8_t>> bytesOf(const channels::Value& value) {
    if (const auto* buffer = value.asBytes()) return *buffer;
    const auto* list = value.asList();
    if (list == nullptr) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(list->size());
    for (const channels::Value& element : *list) {
        const auto number = element.asInt64();
        if (!number || *number < 0 || *number > 255) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*number));
    }
    return bytes;
}

std::int64_t nowInMilliseconds(const base::Clock& clock) { return clock.now().millisecondsSinceEpoch(); }

std::optional<MacosCloudClipboardItem> textItem(const channels::ValueMap& arguments, const base::Clock& clock) {
    const std::string* text = arguments.get("text").asString();
    if (text == nullptr || text->empty()) return std::nullopt;
    return MacosCloudClipboardItem{.id = -1,
                                   .kind = MacosCloudClipboardItem::Kind::text,
                                   .text = *text,
                                   .imageData = std::nullopt,
                                   .mimeType = {},  // a text item has none, as every listed text
                                   .contentSize = static_cast<std::int64_t>(text->size()),
                                   .createdAtMs = nowInMilliseconds(clock),
                                   .platform = "macos"};
}

std::optional<MacosCloudClipboardItem> imageItem(const channels::ValueMap& arguments, const base::Clock& clock) {
    auto bytes = bytesOf(arguments.get("bytes"));
    if (!bytes || bytes->empty() || !decodesAsImage(*bytes)) return std::nullopt;
    const std::string* mime = arguments.get("mimeType").asString();
    std::string mimeType(mime != nullptr ? base::trimWhitespace(*mime) : std::string_view());
    const auto size = static_cast<std::int64_t>(bytes->size());
    return MacosCloudClipboardItem{.id = -1,
                                   .kind = MacosCloudClipboardItem::Kind::image,
                                   .text = {},
                                   .imageData = std::move(bytes),
                                   .mimeType = mimeType.empty() ? std::string("image/png") : std::move(mimeType),
                                   .contentSize = size,
                                   .createdAtMs = nowInMilliseconds(clock),
                                   .platform = "macos"};
}

}  // namespace

bool decodesAsImage(std::span<const std::uint8_t> bytes) {
    // A small scaled decode proves the bytes decode without paying for every pixel.
    return BoundedImageDecoder::decode(bytes, {.orientation = BoundedImageDecoder::Orientation::ignore,
                                               .maxLongestSide = 64})
        .decoded.has_value();
}

std::optional<MacosCloudClipboardItem> clipboardItemFromArguments(const channels::ValueMap& arguments,
                                                                  const base::Clock& clock) {
    const std::string* typeText = arguments.get("type").asString();
    const std::string type = base::asciiLowercase(typeText != nullptr ? base::trimWhitespace(*typeText) : "");
    if (type == "text") return textItem(arguments, clock);
    if (type == "image") return imageItem(arguments, clock);
    return std::nullopt;
}

}  // namespace orvane::host
