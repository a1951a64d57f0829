// Decoding true-colour X window dumps.
#include "tests/support/product/xwd_image.h"

#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvane::testing {
namespace {

// Turns a dump into an RGB image in stages: the header is read as big-endian 32-bit fields,
// checked, and then used to find and unpack the pixels. The check has to come before the decoding,
// which sizes the image, shifts and divides by header values without testing them again. Colour
// entries are skipped, since the masks alone yield a pixel's channels. Input that fails a check
// ends in a std::runtime_error.
constexpr std::uint32_t kFileVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kMostSignificantByteFirst = 1;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::size_t kHeaderFields = 25;
constexpr std::size_t kColourEntryBytes = 12;

// The order of the fields is the order in the file, because the header is filled by position;
// moving one would silently change what it reads.
struct XwdHeader {
    std::uint32_t headerSize, fileVersion, pixmapFormat, pixmapDepth, width, height, xOffset, byteOrder, bitmapUnit,
        bitmapBitOrder, bitmapPad, bitsPerPixel, bytesPerLine, visualClass, redMask, greenMask, blueMask, bitsPerRgb,
        colormapEntries, colourCount, windowWidth, windowHeight, windowX, windowY, windowBorderWidth;
};
// bit_cast needs equal sizes: 25 fields of 4 bytes, 100 in all, with no padding.
static_assert(sizeof(XwdHeader) == kHeaderFields * sizeof(std::uint32_t));

[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error("not a readable X window dump: " + why); }

std::uint32_t bigEndianAt(const QByteArray& data, std::size_t offset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData()) + offset;
    // Bytes 00 00 00 07 give 7 on any host, as the value is built by shifts and not by copying
    // memory.
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

XwdHeader readHeader(const QByteArray& dump) {
    if (static_cast<std::size_t>(dump.size()) < sizeof(XwdHeader)) refuse("shorter than its header");
    std::array<std::uint32_t, kHeaderFields> fields{};
    for (std::size_t i = 0; i < kHeaderFields; ++i) fields[i] = bigEndianAt(dump, i * sizeof(std::uint32_t));
    return std::bit_cast<XwdHeader>(fields);
}

void checkReadable(const XwdHeader& header) {
    if (header.fileVersion != kFileVersion) refuse("file version " + std::to_string(header.fileVersion));
    // Larger is accepted: the pixel offset is counted from the stated size, so extra header bytes
    // are stepped over.
    if (header.headerSize < sizeof(XwdHeader)) refuse("header size " + std::to_string(header.headerSize));
    if (header.pixmapFormat != kZPixmap) refuse("pixmap format " + std::to_string(header.pixmapFormat));
    if (header.visualClass != kTrueColor && header.visualClass != kDirectColor) {
        refuse("colour-mapped visual class " + std::to_string(header.visualClass));
    }
    if (header.bitsPerPixel != 16 && header.bitsPerPixel != 24 && header.bitsPerPixel != 32) {
        refuse(std::to_string(header.bitsPerPixel) + " bits per pixel");
    }
    // The upper bound keeps both sizes within int for QImage and the byte totals within 64 bits.
    if (header.width == 0 || header.height == 0 || header.width > 32768 || header.height > 32768) {
        refuse("size " + std::to_string(header.width) + "x" + std::to_string(header.height));
    }
    // Rows may be padded but not shorter than their pixels: 3 pixels of 24 bits need 9 bytes, so
    // 12 passes and 8 is refused.
    const std::uint64_t rowBytes = (std::uint64_t(header.width) * header.bitsPerPixel + 7) / 8;
    if (header.bytesPerLine < rowBytes) refuse("rows of " + std::to_string(header.bytesPerLine) + " bytes");
    for (const std::uint32_t mask : {header.redMask, header.greenMask, header.blueMask}) {
        // An empty mask would make `channel` divide by zero; more than 16 bits could overflow its
        // 32-bit product with 255.
        if (mask == 0 || std::popcount(mask) > 16) refuse("a colour mask of " + std::to_string(std::popcount(mask)) + " bits");
    }
}

// One channel of a pixel value, scaled to 0..255 from however many bits its mask has.
int channel(std::uint32_t pixel, std::uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    const std::uint32_t top = (std::uint32_t(1) << bits) - 1;
    // Adding half of `top` rounds to the nearest value. With mask 0xF800 the shift is 11 and `top`
    // 31, so a channel value of 16 becomes (4080 + 15) / 31 = 132, and 31 becomes 255.
    return static_cast<int>((value * 255 + top / 2) / top);
}

std::uint32_t pixelAt(const unsigned char* bytes, std::uint32_t byteCount, bool mostSignificantFirst) {
    std::uint32_t pixel = 0;
    for (std::uint32_t i = 0; i < byteCount; ++i) {
        // With the least significant byte first the bytes are taken from the end: 33 22 11 00
        // becomes 0x00112233.
        const std::uint32_t byte = bytes[mostSignificantFirst ? i : byteCount - 1 - i];
        pixel = pixel << 8 | byte;
    }
    return pixel;
}

}  // namespace

QImage decodeXwd(const QByteArray& dump) {
    const XwdHeader header = readHeader(dump);
    checkReadable(header);
    // Pixels follow the header and the colour entries: a header of 107 bytes with 256 entries puts
    // them at 107 + 3072 = 3179. The sum is widened first so that it cannot wrap in 32 bits.
    const std::uint64_t pixelsAt = std::uint64_t(header.headerSize) + std::uint64_t(header.colourCount) * kColourEntryBytes;
    const std::uint64_t pixelBytes = std::uint64_t(header.bytesPerLine) * header.height;
    // This one comparison covers the pixel reads below; bytes beyond the expected end are ignored.
    if (static_cast<std::uint64_t>(dump.size()) < pixelsAt + pixelBytes) {
        refuse("truncated: " + std::to_string(dump.size()) + " bytes, " + std::to_string(pixelsAt + pixelBytes) +
               " expected");
    }
    const std::uint32_t bytesPerPixel = header.bitsPerPixel / 8;
    const bool mostSignificantFirst = header.byteOrder == kMostSignificantByteFirst;
    QImage image(static_cast<int>(header.width), static_cast<int>(header.height), QImage::Format_RGB32);
    const auto* pixels = reinterpret_cast<const unsigned char*>(dump.constData()) + pixelsAt;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        // Steps by the stated row length, not width times pixel size, so padding at the end of a
        // row is skipped.
        const unsigned char* row = pixels + std::uint64_t(y) * header.bytesPerLine;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::uint32_t x = 0; x < header.width; ++x) {
            const std::uint32_t pixel = pixelAt(row + std::uint64_t(x) * bytesPerPixel, bytesPerPixel, mostSignificantFirst);
            // qRgb sets alpha to 255, so bits outside the three masks never reach the image.
            out[x] = qRgb(channel(pixel, header.redMask), channel(pixel, header.greenMask), channel(pixel, header.blueMask));
        }
    }
    return image;
}

}  // namespace orvane::testing
