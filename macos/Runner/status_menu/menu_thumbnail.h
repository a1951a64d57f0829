// Thumbnails of the clipboard's image items for the status menu.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <span>

namespace orvane::host {

// The image, upright and scaled to fit `square`, decoded within the bounded
// decoder's limits; nothing when it does not decode.
std::optional<QImage> decodeMenuThumbnail(std::span<const std::uint8_t> data, QSize square);

}  // namespace orvane::host
