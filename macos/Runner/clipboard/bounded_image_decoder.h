// Decoding images that come from outside (copied files, other devices) with
// a ceiling on the memory a decode may take.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvane::host {

// Every decode of outside image bytes in the cloud clipboard goes through
// here. The format is found from the bytes, never from a MIME type (a HEIC
// file arrives labelled "image/tiff"); only the first frame is decoded; the
// declared pixel size is checked before any pixel is decoded.
//
// Bounds: at most 100,000,000 declared pixels and 40,000 pixels a side, and
// at most 256 MB for the decoded frame. A 50-megapixel camera JPEG passes
// both, and with a longest side asked for it is decoded scaled down by the
// JPEG decoder itself, so it never takes its full size in memory. HEIC and
// HEIF go through libheif, which cannot decode scaled; there the frame is
// decoded whole under the same bounds, then scaled.
//
// Thread use: any thread; no state.
class BoundedImageDecoder {
public:
    enum class Orientation { ignore, apply };

    struct Options {
        Orientation orientation = Orientation::ignore;
        // Longest side of the returned image; never scaled up. Absent: the
        // full size.
        std::optional<int> maxLongestSide;
    };

    struct Image {
        QImage image;
        QSize fullSize;  // pixel size of the whole first frame, oriented as asked
    };

    struct Result {
        std::optional<Image> decoded;
        std::string error;  // why nothing was decoded; empty on success
    };

    static constexpr std::int64_t kMaxPixels = 100'000'000;
    static constexpr int kMaxSide = 40'000;
    static constexpr int kAllocationLimitMb = 256;

    static Result decode(std::span<const std::uint8_t> bytes, const Options& options);

    // The first frame's pixel size, as stored (no orientation), read from the
    // header alone; absent when no decoder recognises the bytes.
    static std::optional<QSize> declaredSize(std::span<const std::uint8_t> bytes);
};

// The size that fits `size` within `longestSide` on its longest side, never
// larger than `size` itself.
QSize fittedSize(QSize size, int longestSide);

}  // namespace orvane::host
