// The size and quality ladders over one bounded decode.
#include "macos/Runner/clipboard/compressed_image_upload.h"

#include "base/log_category.h"
#include "macos/Runner/clipboard/bounded_image_decoder.h"

#include <QPainter>

namespace orvane::host {
namespace {

// Decides what a copied image is uploaded as. compressedImageUpload lets a small PNG through
// untouched; for other input it takes one bounded decode, flattens it with opaqueOnWhite and hands
// it to LadderSearch, which gets each size from thumbnailAt and encodes it. Images that cannot be
// decoded or made small enough are logged and give no upload.
constexpr base::LogCategory kCompressionLog("clipboard");

// JPEG keeps no alpha; without this, transparent parts would come out black.
QImage opaqueOnWhite(const QImage& image) {
    if (!image.hasAlphaChannel()) return image;
    QImage canvas(image.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    painter.end();
    return canvas;
}

// Every size step comes from the one decode at the largest step, which was
// itself made from the full image; smaller steps never go through a smaller one.
QImage thumbnailAt(const QImage& largest, int longestSide) {
    const QSize size = fittedSize(largest.size(), longestSide);
    // Steps above the image's own size leave it as it is: at 800 x 600, the steps from 2000 to 900
    // encode the same pixels and 760 is the first to scale.
    if (size == largest.size()) return largest;
    return largest.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Good for one search: run moves the fallback out. The encoder is held by reference and must
// outlive the object.
class LadderSearch {
public:
    explicit LadderSearch(const JpegEncoder& encoder) : encoder_(encoder) {}

    std::optional<std::vector<std::uint8_t>> run(const QImage& largest) {
        for (const int size : kSizeLadder) {
            const QImage thumbnail = thumbnailAt(largest, size);
            if (thumbnail.isNull()) continue;
            for (const double quality : kQualityLadder) {
                std::optional<std::vector<std::uint8_t>> output = encoder_.encode(thumbnail, quality);
                if (!output) continue;
                // The first fit wins, so size is favoured over quality: 2000 at 0.34 is tried
                // before 1700 at 0.88.
                if (output->size() <= kTargetBytes) return output;
                keepAsFallback(std::move(*output));
            }
        }
        if (fallback_.empty()) return std::nullopt;
        return std::move(fallback_);
    }

private:
    void keepAsFallback(std::vector<std::uint8_t> output) {
        // Outputs of 250,000, 230,000 and 260,000 bytes leave the last one as the fallback; one of
        // 300,000 is never kept.
        if (output.size() > kFallbackBytes || output.size() <= fallback_.size()) return;
        fallback_ = std::move(output);
    }

    const JpegEncoder& encoder_;
    std::vector<std::uint8_t> fallback_;
};

}  // namespace

std::optional<MacosCloudClipboardUpload> compressedImageUpload(std::span<const std::uint8_t> data,
                                                               std::string_view mimeType,
                                                               const JpegEncoder& encoder) {
    // Empty data labelled as PNG goes on to the decoder, which supplies the reason that is logged.
    if (mimeType == "image/png" && !data.empty() && data.size() <= kPngPassThroughBytes) {
        return MacosCloudClipboardUpload::image(std::vector<std::uint8_t>(data.begin(), data.end()), "image/png");
    }
    BoundedImageDecoder::Result decoded = BoundedImageDecoder::decode(
        data, {.orientation = BoundedImageDecoder::Orientation::apply, .maxLongestSide = kSizeLadder.front()});
    if (!decoded.decoded) {
        kCompressionLog.info() << "copied image not uploaded: " << decoded.error;
        return std::nullopt;
    }
    const QImage largest = opaqueOnWhite(decoded.decoded->image);
    std::optional<std::vector<std::uint8_t>> output = LadderSearch(encoder).run(largest);
    if (!output) {
        kCompressionLog.info("copied image not uploaded: no JPEG encoding of it fits 262,144 bytes");
        return std::nullopt;
    }
    return MacosCloudClipboardUpload::image(std::move(*output), "image/jpeg");
}

}  // namespace orvane::host
