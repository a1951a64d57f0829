// Reads the declared size first, so an oversized image is refused before any
// pixel buffer is allocated.
#include "macos/Runner/clipboard/bounded_image_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace orvane::host {

std::optional<QImage> decodeBoundedImage(const std::vector<std::uint8_t>& data, QSize target, std::int64_t maxPixels) {
    if (data.empty() || target.isEmpty()) return std::nullopt;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    if (declared.isEmpty()) return std::nullopt;
    if (static_cast<std::int64_t>(declared.width()) * declared.height() > maxPixels) return std::nullopt;
    reader.setScaledSize(declared.scaled(target, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace orvane::host
