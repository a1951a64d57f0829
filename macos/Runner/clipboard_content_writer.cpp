// Reading the clipboard write's arguments into an item.
#include "macos/Runner/clipboard_content_writer.h"

#include "base/unicode_text.h"
#include "macos/Runner/clipboard/bounded_image_decoder.h"

namespace orvane::host {
namespace {

using channels::input_method::ClipboardContent;

std::int64_t nowInMilliseconds(const base::Clock& clock) { return clock.now().millisecondsSinceEpoch(); }

// Only a missing or zero-length text is refused: a text of spaces passes, because nothing is
// trimmed here. The size counts bytes, not characters, so "é" in UTF-8 gives 2.
std::optional<MacosCloudClipboardItem> textItem(const ClipboardContent& content, const base::Clock& clock) {
    const std::optional<std::string>& text = content.text;
    if (!text || text->empty()) return std::nullopt;
    return MacosCloudClipboardItem{.id = -1,
                                   .kind = MacosCloudClipboardItem::Kind::text,
                                   .text = *text,
                                   .imageData = std::nullopt,
                                   .mimeType = {},  // a text item has none, as every listed text
                                   .contentSize = static_cast<std::int64_t>(text->size()),
                                   .createdAtMs = nowInMilliseconds(clock),
                                   .platform = "macos"};
}

std::optional<MacosCloudClipboardItem> imageItem(const ClipboardContent& content, const base::Clock& clock) {
    // A copy, because the content is const and the item takes the buffer over by move below.
    auto bytes = content.bytes;
    if (!bytes || bytes->empty() || !decodesAsImage(*bytes)) return std::nullopt;
    // An absent or blank type ends up as "image/png", whatever format the bytes have; " image/jpeg
    // " is kept as "image/jpeg".
    std::string mimeType(content.mimeType ? base::trimWhitespace(*content.mimeType) : std::string_view());
    // Read before the item is built: its fields are initialised in order, so by the time
    // contentSize is set the bytes have already been moved into imageData.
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

// The decoded pixels are thrown away and only success counts, so orientation is ignored.
bool decodesAsImage(std::span<const std::uint8_t> bytes) {
    // A small scaled decode proves the bytes decode without paying for every pixel.
    return BoundedImageDecoder::decode(bytes, {.orientation = BoundedImageDecoder::Orientation::ignore,
                                               .maxLongestSide = 64})
        .decoded.has_value();
}

std::optional<MacosCloudClipboardItem> clipboardItemFromArguments(const ClipboardContent& content,
                                                                  const base::Clock& clock) {
    // " Image " becomes "image" before the comparison. An unknown type and an unusable payload
    // both give nothing, so the caller cannot tell them apart.
    const std::string type = base::asciiLowercase(base::trimWhitespace(content.type));
    if (type == ClipboardContent::kText) return textItem(content, clock);
    if (type == ClipboardContent::kImage) return imageItem(content, clock);
    return std::nullopt;
}

}  // namespace orvane::host
