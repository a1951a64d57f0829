/*
 * Decodes the bytes of a clipboard image into a small upright picture, answering nothing for empty
 * bytes, an empty square or a failed decode.
 */
#include "macos/Runner/status_menu/menu_thumbnail.h"

#include "macos/Runner/clipboard/bounded_image_decoder.h"

#include <algorithm>

namespace orvane::host {

std::optional<QImage> decodeMenuThumbnail(std::span<const std::uint8_t> data, QSize square) {
    if (data.empty() || square.isEmpty()) return std::nullopt;
    // A 28 x 28 square caps the longest side at 28.
    auto result = BoundedImageDecoder::decode(
        data, {.orientation = BoundedImageDecoder::Orientation::apply,
               .maxLongestSide = std::max(square.width(), square.height())});
    if (!result.decoded) return std::nullopt;
    return std::move(result.decoded->image);
}

}  // namespace orvane::host
