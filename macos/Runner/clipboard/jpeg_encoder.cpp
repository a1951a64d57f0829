// Qt's JPEG writer into memory.
#include "macos/Runner/clipboard/jpeg_encoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <cmath>

namespace orvane::host {

// Encodes an image as JPEG into a memory buffer and copies the bytes out; a failed write gives
// nothing.
std::optional<std::vector<std::uint8_t>> QtJpegEncoder::encode(const QImage& image, double quality) const {
    QByteArray output;
    QBuffer buffer(&output);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Rounded because 0.29 * 100 falls just below 29 in floating point and would truncate to 28.
    writer.setQuality(static_cast<int>(std::lround(quality * 100)));
    if (!writer.write(image)) return std::nullopt;
    return std::vector<std::uint8_t>(output.begin(), output.end());
}

}  // namespace orvane::host
