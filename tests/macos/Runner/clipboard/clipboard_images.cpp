// Generating image fixtures in memory.
#include "tests/macos/Runner/clipboard/clipboard_images.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <array>
#include <fstream>
#include <iterator>

namespace orvane::host::testing {
namespace {

// The result is a copy, so a caller's local QByteArray may go out of scope once the bytes are
// returned.
Bytes bytesOf(const QByteArray& data) { return {data.begin(), data.end()}; }

// JPEG stores marker lengths high byte first, unlike the little-endian TIFF data inside the
// segment. Only the low 16 bits of the value survive the casts.
void appendBigEndian16(Bytes& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
}

// An APP1 segment: "Exif\0\0", a little-endian TIFF header, one IFD with the
// orientation tag (0x0112, SHORT, 1 value) and no next IFD.
Bytes exifOrientationSegment(int orientation) {
    // The parts add up to 6 + 8 + 2 + 12 + 4 = 32 bytes. The IFD offset of 8 counts from the "II"
    // of the TIFF header, not from the start of the segment.
    const std::array<std::uint8_t, 32> exif{
        'E', 'x', 'i', 'f', 0, 0,                        // identifier
        'I', 'I', 42, 0, 8, 0, 0, 0,                     // TIFF header, IFD at 8
        1, 0,                                            // one entry
        0x12, 0x01, 3, 0, 1, 0, 0, 0,                    // orientation, SHORT, count 1
        static_cast<std::uint8_t>(orientation), 0, 0, 0,  // value
        0, 0, 0, 0};                                     // no next IFD
    Bytes segment{0xff, 0xe1};
    // A segment's length counts its own two bytes but not the marker before it, so 32 bytes of
    // payload are declared as 34.
    appendBigEndian16(segment, static_cast<int>(exif.size()) + 2);
    segment.insert(segment.end(), exif.begin(), exif.end());
    return segment;
}

// The CRC that PNG puts after each chunk: it starts from all ones, takes the lowest bit first and
// is complemented at the end.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t index = 0; index < size; ++index) {
        crc ^= data[index];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out was 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes in place, so the caller must supply four writable bytes.
void putBigEndian32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

}  // namespace

// One seeded generator feeds the colours, the shapes and the grain in turn. Adding or removing a
// draw changes everything drawn after it for the same seed.
QImage photograph(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    QPainter painter(&image);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor::fromHsv(random.bounded(360), 120, 230));
    sky.setColorAt(1, QColor::fromHsv(random.bounded(360), 200, 90));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int shape = 0; shape < 12; ++shape) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), random.bounded(80, 255), random.bounded(40, 255)));
        painter.setPen(Qt::NoPen);
        // The upper bound is exclusive: a width of 40 gives sizes from 5 to 14. The added 1 and 2
        // keep the range from being empty for very narrow images.
        const int size = random.bounded(width / 10 + 1, width / 3 + 2);
        painter.drawEllipse(random.bounded(width), random.bounded(height), size, size * 2 / 3);
    }
    // Painting has to be finished before the loop below edits the scan lines directly.
    painter.end();
    // Grain, as a sensor leaves it.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The draw is 0 to 8, so the grain is -4 to 4. All three channels get the same amount,
            // and clamping keeps 254 + 4 at 255 instead of wrapping round to a dark value.
            const int grain = static_cast<int>(random.bounded(9)) - 4;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + grain, 0, 255), std::clamp(qGreen(pixel) + grain, 0, 255),
                           std::clamp(qBlue(pixel) + grain, 0, 255));
        }
    }
    return image;
}

QImage noise(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        // RGB32 expects its top byte to be 0xff, so only the lower 24 bits are random.
        for (int x = 0; x < width; ++x) line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

Bytes encoded(const QImage& image, const char* format, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    // A format that Qt cannot write gives empty bytes, not an exception.
    if (!writer.write(image)) return {};
    return bytesOf(data);
}

Bytes jpegWithOrientation(const QImage& image, int orientation) {
    // The pixels are encoded unturned; only the tag added below tells a reader to rotate or mirror
    // them.
    Bytes jpeg = encoded(image, "jpeg", 90);
    const Bytes segment = exifOrientationSegment(orientation);
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());  // right after SOI
    return jpeg;
}

Bytes animatedGif() {
    // Qt writes no GIF, so the file is put together by hand: a GIF89a of
    // 8 x 8 pixels with a two-colour palette and two full-size frames.
    const int width = 8;
    const int height = 8;
    // Width and height are 16-bit values with the low byte first. Palette index 0 is black and
    // index 1 is white.
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', width, 0, height, 0, 0x80, 0, 0,  // 2-colour global table
              0, 0, 0, 255, 255, 255};
    // Appends one complete frame to the file: control block, descriptor, then the compressed
    // pixels. With split set, columns 4 to 7 are white.
    const auto frame = [&](bool split) {
        const Bytes control{0x21, 0xf9, 4, 0, 10, 0, 0, 0};
        gif.insert(gif.end(), control.begin(), control.end());
        const Bytes descriptor{0x2c, 0, 0, 0, 0, width, 0, height, 0, 0};
        gif.insert(gif.end(), descriptor.begin(), descriptor.end());
        // LZW with minimum code size 2: clear (4), one code per pixel, end (5).
        // Codes stay 3 bits wide by clearing before the table would grow.
        std::vector<int> codes;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // A clear before every second pixel makes 32 clears for 64 pixels; with the end
                // code that is 97 codes, or 291 bits.
                if ((y * width + x) % 2 == 0) codes.push_back(4);
                codes.push_back(split && x >= width / 2 ? 1 : 0);
            }
        }
        codes.push_back(5);
        Bytes packed;
        unsigned accumulator = 0;
        int bits = 0;
        for (const int code : codes) {
            // GIF packs codes from the lowest bit up. The first three codes 4, 0, 0 fill nine
            // bits: the byte 0x04 is written and one bit waits for the next code.
            accumulator |= static_cast<unsigned>(code) << bits;
            bits += 3;
            while (bits >= 8) {
                packed.push_back(static_cast<std::uint8_t>(accumulator & 0xff));
                accumulator >>= 8;
                bits -= 8;
            }
        }
        // 291 bits leave three over after 36 bytes. Without this flush the end code would be lost.
        if (bits > 0) packed.push_back(static_cast<std::uint8_t>(accumulator & 0xff));
        gif.push_back(2);
        // Image data travels in blocks of at most 255 bytes, each led by its length. The 37 bytes
        // of a frame here fit in one block.
        for (std::size_t at = 0; at < packed.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, packed.size() - at);
            gif.push_back(static_cast<std::uint8_t>(length));
            gif.insert(gif.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                       packed.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        // An empty block ends the frame's data.
        gif.push_back(0);
    };
    frame(true);
    frame(false);
    gif.push_back(0x3b);
    return gif;
}

std::optional<Bytes> heic(const QImage& image) {
    // The folder is deleted when the function returns, so the result is read into memory first.
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.png"));
    const QString target = folder.filePath(QStringLiteral("picture.heic"));
    if (!image.save(source, "png")) return std::nullopt;
    QProcess encoder;
    encoder.start(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("60"), source,
                                                QStringLiteral("-o"), target});
    // The wait also fails when the program cannot be started, so a machine without the tool gets
    // an absent value just as a failed encoding does.
    if (!encoder.waitForFinished(60'000) || encoder.exitCode() != 0) return std::nullopt;
    std::ifstream file(target.toStdString(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes withDeclaredPngSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), IHDR length (4) and type (4), then width and height.
    putBigEndian32(png.data() + 16, width);
    putBigEndian32(png.data() + 20, height);
    // The checksum covers the two sizes, so it must be computed after both are written. It sits at
    // 12 + 17 = 29, which presumes that IHDR is the first chunk.
    putBigEndian32(png.data() + 29, crc32(png.data() + 12, 17));  // type and 13 data bytes
    return png;
}

Bytes paddedPng(const Bytes& png, std::size_t totalBytes) {
    // This holds only for a PNG that ends with its IEND chunk and has nothing after it.
    const std::size_t endChunk = png.size() - 12;  // IEND: length 0, type, CRC
    // The new chunk itself costs 12 bytes for length, type and CRC. Growing 100 bytes to 200
    // leaves 88 of data. The total must be at least the PNG's size plus 12, because the
    // subtraction is unsigned.
    const std::size_t dataLength = totalBytes - png.size() - 12;
    Bytes chunk(12 + dataLength, 0);
    putBigEndian32(chunk.data(), static_cast<std::uint32_t>(dataLength));
    const char type[] = "prVt";  // ancillary, private, safe to copy
    std::copy(type, type + 4, chunk.begin() + 4);
    // The CRC covers the type and the data but not the length field.
    putBigEndian32(chunk.data() + 8 + dataLength, crc32(chunk.data() + 4, 4 + dataLength));
    Bytes padded(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(endChunk));
    padded.insert(padded.end(), chunk.begin(), chunk.end());
    padded.insert(padded.end(), png.begin() + static_cast<std::ptrdiff_t>(endChunk), png.end());
    return padded;
}

QImage decoded(const Bytes& bytes) {
    // The byte array only borrows the vector's memory, which is enough because decoding ends
    // within this call. Bytes that cannot be decoded give a null image.
    return QImage::fromData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size())));
}

}  // namespace orvane::host::testing
