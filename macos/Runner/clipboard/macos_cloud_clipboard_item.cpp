// Titles and equality of cloud-clipboard entries.
#include "macos/Runner/clipboard/macos_cloud_clipboard_item.h"

#include "base/unicode_text.h"
#include "macos/Runner/clipboard/clipboard_text.h"

#include <algorithm>

namespace orvane::host {
namespace {

// Length is counted in graphemes, so a letter and its combining marks use up one of the 34.
constexpr std::size_t kTitleCharacters = 34;
constexpr std::string_view kEllipsis = "…";

}  // namespace

std::string MacosCloudClipboardItem::menuTitle() const {
    if (kind == Kind::image) return "图片";
    std::string flattened = text;
    // In UTF-8 these two byte values occur only as the characters themselves, so replacing byte by
    // byte cannot break a longer character. A CR LF pair becomes two blanks.
    std::replace_if(flattened.begin(), flattened.end(), [](char byte) { return byte == '\r' || byte == '\n'; }, ' ');
    const std::string_view trimmed = base::trimWhitespace(flattened);
    if (!hasMoreGraphemesThan(trimmed, kTitleCharacters)) return std::string(trimmed);
    return firstGraphemes(trimmed, kTitleCharacters) + std::string(kEllipsis);
}

bool MacosCloudClipboardItem::operator==(const MacosCloudClipboardItem& other) const {
    // The number comparisons stand first, so items that differ in them are told apart before any
    // string is brought to canonical form.
    return id == other.id && kind == other.kind && contentSize == other.contentSize &&
           createdAtMs == other.createdAtMs && imageData == other.imageData &&
           canonicallyEqual(text, other.text) && canonicallyEqual(mimeType, other.mimeType) &&
           canonicallyEqual(platform, other.platform);
}

std::string_view rawValue(MacosCloudClipboardItem::Kind kind) {
    return kind == MacosCloudClipboardItem::Kind::image ? "image" : "text";
}

}  // namespace orvane::host
