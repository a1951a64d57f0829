// Signing uploads: hashes for texts and undecodable bytes, a coarse
// rendering for pictures so that re-encoded copies are recognised.
#include "macos/Runner/clipboard/macos_cloud_clipboard_upload.h"

#include "base/sha256.h"
#include "macos/Runner/clipboard/bounded_image_decoder.h"

#include <QImage>
#include <QPainter>

#include <bit>
#include <charconv>
#include <cmath>

namespace orvane::host {
namespace {

// 17 columns give 16 pairs of neighbours in a row; over 16 rows that makes 256 comparisons, one
// for each bit of the 32-byte hash.
constexpr int kDigestColumns = 17;
constexpr int kDigestRows = 16;
// Dividing a channel's sum over all 272 pixels by this gives its average divided by 8, so buckets
// run from 0 to 31. A white picture sums to 69,360 per channel, and 69,360 / 2,176 gives 31.
constexpr int kBucketDivisor = kDigestColumns * kDigestRows * 8;
// Decoding further than this only costs time: the rendering is 17 x 16.
constexpr int kDigestDecodeSide = 256;
// In thousandths of the width-to-height ratio, so 1000 and 1008 still match.
constexpr std::int64_t kAspectTolerance = 8;
constexpr std::int64_t kBucketTolerance = 1;
// Out of the 256 bits of the hash.
constexpr int kHashBitTolerance = 8;

// The view shares the caller's bytes and is valid only as long as they are.
std::string_view asChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The picture drawn over white into 17 x 16 pixels, aspect not kept. The
// smooth pre-scale averages, where a painter would only sample.
std::optional<QImage> digestRendering(const QImage& picture) {
    QImage canvas(kDigestColumns, kDigestRows, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) return std::nullopt;
    // A new QImage has undefined contents, and transparent parts of the picture let this white
    // show through. Pictures with transparency thus get defined colours.
    canvas.fill(Qt::white);
    const QImage scaled = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                              .scaled(kDigestColumns, kDigestRows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, kDigestColumns, kDigestRows), scaled);
    painter.end();
    return canvas;
}

std::string hexOf(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0f]);
    }
    return hex;
}

std::string digestOf(const QImage& rendering, QSize fullSize) {
    std::array<int, kDigestColumns * kDigestRows> grey{};
    std::int64_t red = 0;
    std::int64_t green = 0;
    std::int64_t blue = 0;
    for (int row = 0; row < kDigestRows; ++row) {
        // The canvas format stores red, green, blue and alpha in this byte order. Alpha is skipped
        // because everything was drawn over opaque white.
        const uchar* pixel = rendering.constScanLine(row);
        for (int column = 0; column < kDigestColumns; ++column, pixel += 4) {
            red += pixel[0];
            green += pixel[1];
            blue += pixel[2];
            // The weights add up to 1000, so grey stays between 0 and 255.
            grey[row * kDigestColumns + column] = (299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2]) / 1000;
        }
    }
    std::array<std::uint8_t, 32> hash{};
    for (int row = 0; row < kDigestRows; ++row) {
        for (int column = 0; column < kDigestColumns - 1; ++column) {
            const int left = grey[row * kDigestColumns + column];
            // A bit is set only where the left pixel is brighter by more than 2, which keeps
            // slight noise in flat areas from setting bits. Next to a 100, a 103 sets the bit and
            // a 102 does not.
            if (left > grey[row * kDigestColumns + column + 1] + 2) {
                const int bit = row * 16 + column;
                // The highest bit of a byte comes first: row 1, column 2 is bit 18, which is mask
                // 0x20 in byte 2.
                hash[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
            }
        }
    }
    // Taken from the full size, because the rendering is always 17 x 16 and has lost the shape.
    // 1920 x 1080 gives 1778.
    const auto aspect =
        static_cast<std::int64_t>(std::round(fullSize.width() * 1000.0 / fullSize.height()));
    // visualSignature reads these fields back by position, so a change of order or number here
    // must be made there too.
    return "v2:" + std::to_string(aspect) + ":" + std::to_string(red / kBucketDivisor) + ":" +
           std::to_string(green / kBucketDivisor) + ":" + std::to_string(blue / kBucketDivisor) + ":" + hexOf(hash);
}

// Gives one piece more than there are colons, empty ones included. The pieces point into the given
// text.
std::vector<std::string_view> splitAtColons(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos; colon = text.find(':', start)) {
        pieces.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A decimal integer with an optional sign and nothing else.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        // std::from_chars accepts a minus but no plus, so the plus is taken off first. The check
        // after it keeps "+-5" from being read as -5.
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits sets the error, and leftover characters, as in "12a", leave
    // end short of the text's end.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> hexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return std::nullopt;
}

std::optional<std::array<std::uint8_t, 32>> hashBytes(std::string_view hex) {
    std::array<std::uint8_t, 32> hash{};
    // Exactly 64 digits are needed, in either case of letters.
    if (hex.size() != hash.size() * 2) return std::nullopt;
    for (std::size_t index = 0; index < hash.size(); ++index) {
        const auto high = hexDigit(hex[index * 2]);
        const auto low = hexDigit(hex[index * 2 + 1]);
        if (!high || !low) return std::nullopt;
        hash[index] = static_cast<std::uint8_t>(*high * 16 + *low);
    }
    return hash;
}

bool within(std::int64_t first, std::int64_t second, std::int64_t tolerance) {
    // In unsigned arithmetic, so parsed extremes cannot overflow.
    const auto difference = first > second ? static_cast<std::uint64_t>(first) - static_cast<std::uint64_t>(second)
                                           : static_cast<std::uint64_t>(second) - static_cast<std::uint64_t>(first);
    return difference <= static_cast<std::uint64_t>(tolerance);
}

bool hashesClose(const std::array<std::uint8_t, 32>& first, const std::array<std::uint8_t, 32>& second) {
    int differing = 0;
    for (std::size_t index = 0; index < first.size(); ++index) {
        // The exclusive or leaves a 1 for each bit that differs. Eight differing bits in all still
        // pass; the ninth ends the comparison.
        differing += std::popcount(static_cast<unsigned>(first[index] ^ second[index]));
        if (differing > kHashBitTolerance) return false;
    }
    return true;
}

}  // namespace

MacosCloudClipboardUpload MacosCloudClipboardUpload::text(std::string text) {
    return MacosCloudClipboardUpload(Text{std::move(text)});
}

MacosCloudClipboardUpload MacosCloudClipboardUpload::image(std::vector<std::uint8_t> data, std::string mimeType) {
    return MacosCloudClipboardUpload(Image{std::move(data), std::move(mimeType)});
}

std::string MacosCloudClipboardUpload::signature() const {
    if (const Text* content = asText()) return textSignature(content->text);
    // Relies on an upload that is not a text holding an image.
    return imageSignature(asImage()->data);
}

std::string MacosCloudClipboardUpload::textSignature(std::string_view text) {
    // The prefixes keep the kinds of signature apart, so a text never matches an image.
    return "text:" + base::sha256Hex(text);
}

std::string MacosCloudClipboardUpload::imageSignature(std::span<const std::uint8_t> data) {
    // Bytes that cannot be decoded and rendered get a hash instead, which matches only the very
    // same bytes.
    if (std::optional<std::string> digest = visualImageDigest(data)) return "image-visual:" + *digest;
    return "image-bytes:" + base::sha256Hex(asChars(data));
}

std::optional<std::string> MacosCloudClipboardUpload::visualImageDigest(std::span<const std::uint8_t> data) {
    const BoundedImageDecoder::Result result = BoundedImageDecoder::decode(
        data, {.orientation = BoundedImageDecoder::Orientation::ignore, .maxLongestSide = kDigestDecodeSide});
    if (!result.decoded) return std::nullopt;
    const std::optional<QImage> rendering = digestRendering(result.decoded->image);
    if (!rendering) return std::nullopt;
    // The full size goes along because the decoded image may have been reduced to the side limit.
    return digestOf(*rendering, result.decoded->fullSize);
}

std::optional<MacosCloudClipboardUpload::VisualSignature> MacosCloudClipboardUpload::visualSignature(
    std::string_view signature) {
    const std::vector<std::string_view> pieces = splitAtColons(signature);
    // A visual signature looks like image-visual:v2:1778:12:20:31: followed by the hash, which is
    // seven pieces. The text and image-bytes signatures have two and give nothing here.
    if (pieces.size() != 7 || pieces[0] != "image-visual" || pieces[1] != "v2") return std::nullopt;
    const auto aspect = decimalInteger(pieces[2]);
    const auto red = decimalInteger(pieces[3]);
    const auto green = decimalInteger(pieces[4]);
    const auto blue = decimalInteger(pieces[5]);
    const auto hash = hashBytes(pieces[6]);
    if (!aspect || !red || !green || !blue || !hash) return std::nullopt;
    return VisualSignature{
        .aspect = *aspect, .redBucket = *red, .greenBucket = *green, .blueBucket = *blue, .hash = *hash};
}

bool MacosCloudClipboardUpload::signaturesMatch(std::string_view first, std::string_view second) {
    // An empty signature matches nothing, not even another empty one.
    if (first.empty() || second.empty()) return false;
    if (first == second) return true;
    const auto one = visualSignature(first);
    const auto other = visualSignature(second);
    // Unless both are visual signatures, only the equality above counts.
    if (!one || !other) return false;
    // Every part must be close: aspects 1778 and 1770 pass, buckets 12 and 14 do not. Closeness
    // does not carry over, since A may match B and B match C while A and C differ too much, so
    // signatures must be compared in pairs and not used as lookup keys.
    return within(one->aspect, other->aspect, kAspectTolerance) &&
           within(one->redBucket, other->redBucket, kBucketTolerance) &&
           within(one->greenBucket, other->greenBucket, kBucketTolerance) &&
           within(one->blueBucket, other->blueBucket, kBucketTolerance) && hashesClose(one->hash, other->hash);
}

}  // namespace orvane::host
