// Decodes images that came from other devices without trusting their size.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::host {

// The image scaled to fit `target`, decoded at that size; nothing when the
// data does not decode, or declares more than `maxPixels` pixels.
std::optional<QImage> decodeBoundedImage(const std::vector<std::uint8_t>& data, QSize target,
                                         std::int64_t maxPixels = 40'000'000);

}  // namespace orvane::host
