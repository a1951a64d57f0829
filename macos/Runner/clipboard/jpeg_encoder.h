// Encoding one picture as JPEG with a lossy quality.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::host {

// Thread use: encode may be called from any thread, also from several at once.
class JpegEncoder {
public:
    virtual ~JpegEncoder() = default;
    // `quality` from 0 to 1; absent when the encoder fails.
    virtual std::optional<std::vector<std::uint8_t>> encode(const QImage& image, double quality) const = 0;
};

// Qt's JPEG writer.
class QtJpegEncoder final : public JpegEncoder {
public:
    std::optional<std::vector<std::uint8_t>> encode(const QImage& image, double quality) const override;
};

}  // namespace orvane::host
