// Reading X window dumps: the layouts X servers write, and what is refused.
#include "tests/support/product/xwd_image.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using orvane::testing::decodeXwd;

// One pixel layout for dumpOf() to write. The masks say where each channel sits in a pixel value,
// and the byte order says how that value is laid out in memory, so the two vary independently.
struct Layout {
    const char* name;
    std::uint32_t bitsPerPixel;
    bool mostSignificantByteFirst;
    std::uint32_t redMask, greenMask, blueMask;
    std::uint32_t rowPadding;  // bytes after each row's pixels
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

void appendBigEndian(QByteArray& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) out.append(static_cast<char>((value >> shift) & 0xFF));
}

// Shifts the mask down to bit zero to find the channel's largest value, scales 0..255 onto it with
// rounding, and shifts back. For mask 0x07E0 the shift is 5 and the top 63, so 255 becomes 63 and
// lands as 0x07E0. The mask must not be zero, as the shift would then be 32.
std::uint32_t scaledInto(int channel, std::uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    return ((static_cast<std::uint32_t>(channel) * top + 127) / 255) << shift;
}

// A dump as an X server writes it: a window name and a colour map that the
// reader has to skip, rows padded, pixels in the layout's byte order.
QByteArray dumpOf(const std::vector<std::vector<QRgb>>& rows, const Layout& layout, std::uint32_t fileVersion = 7,
                  std::uint32_t visualClass = 4) {
    const std::string windowName = "root";  // with its terminating zero
    const std::uint32_t colourCount = 2;
    // The first row sets the width for the whole dump, so there must be at least one row and the
    // others must be as long.
    const auto width = static_cast<std::uint32_t>(rows.front().size());
    const auto height = static_cast<std::uint32_t>(rows.size());
    const std::uint32_t bytesPerPixel = layout.bitsPerPixel / 8;
    // Three pixels of 3 bytes with 3 bytes of padding give 12.
    const std::uint32_t bytesPerLine = width * bytesPerPixel + layout.rowPadding;
    QByteArray dump;
    // The fields go in file order. The header size counts the name and its zero: 100 + 4 + 1 =
    // 105.
    const std::vector<std::uint32_t> header{
        100 + static_cast<std::uint32_t>(windowName.size()) + 1, fileVersion, 2, 24, width, height, 0,
        layout.mostSignificantByteFirst ? 1u : 0u, 32, 0, 32, layout.bitsPerPixel, bytesPerLine, visualClass,
        layout.redMask, layout.greenMask, layout.blueMask, 8, 256, colourCount, width, height, 0, 0, 0};
    for (const std::uint32_t field : header) appendBigEndian(dump, field);
    dump.append(windowName.c_str(), static_cast<qsizetype>(windowName.size()) + 1);
    // Filler that is not zero, so a reader that fails to skip the colour map gets wrong pixels
    // instead of plausible black.
    dump.append(QByteArray(static_cast<qsizetype>(colourCount * 12), '\x7F'));
    for (const auto& row : rows) {
        for (const QRgb colour : row) {
            const std::uint32_t pixel = scaledInto(qRed(colour), layout.redMask) |
                                        scaledInto(qGreen(colour), layout.greenMask) |
                                        scaledInto(qBlue(colour), layout.blueMask);
            for (std::uint32_t i = 0; i < bytesPerPixel; ++i) {
                // With 4 bytes, most significant first, i = 0 takes byte 3 (a shift of 24); least
                // significant first it takes byte 0.
                const std::uint32_t byte = layout.mostSignificantByteFirst ? bytesPerPixel - 1 - i : i;
                dump.append(static_cast<char>((pixel >> (8 * byte)) & 0xFF));
            }
        }
        dump.append(QByteArray(static_cast<qsizetype>(layout.rowPadding), '\x55'));
    }
    return dump;
}

// Colours every layout below holds exactly, in an uneven width so that rows
// need padding.
const std::vector<std::vector<QRgb>> kPixels{
    {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
    {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 255)},
};

// The names become test name suffixes, so they must be unique and keep to letters, digits and
// underscores.
const Layout kLayouts[] = {
    {"xvfb_24_bits_in_3_bytes_padded_rows", 24, false, 0xFF0000, 0x00FF00, 0x0000FF, 3},
    {"32_bits_least_significant_first", 32, false, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {"32_bits_most_significant_first_blue_high", 32, true, 0x0000FF, 0x00FF00, 0xFF0000, 4},
    {"16_bits_565", 16, false, 0xF800, 0x07E0, 0x001F, 2},
};

class XwdLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(XwdLayouts, readsEveryPixel) {
    const QImage image = decodeXwd(dumpOf(kPixels, GetParam()));
    // A wrong size stops the test here, before pixel() is asked for coordinates outside the image.
    ASSERT_EQ(image.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(image.pixel(x, y), kPixels[y][x]) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(XwdImage, XwdLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Each dump departs from a readable one in a single respect, so a missing throw points at one
// check.
TEST(XwdImage, refusesWhatItCannotRead) {
    const Layout xvfb = kLayouts[0];
    const QByteArray whole = dumpOf(kPixels, xvfb);
    Layout eightBits = xvfb;
    eightBits.bitsPerPixel = 8;
    const struct {
        const char* what;
        QByteArray dump;
    } cases[] = {
        {"a dump missing its last byte", whole.left(whole.size() - 1)},
        {"a header cut short", whole.left(60)},
        {"another file version", dumpOf(kPixels, xvfb, 6)},
        {"a colour-mapped visual", dumpOf(kPixels, xvfb, 7, 3)},
        {"8 bits per pixel", dumpOf(kPixels, eightBits)},
    };
    for (const auto& refused : cases) EXPECT_THROW(decodeXwd(refused.dump), std::runtime_error) << refused.what;
}

}  // namespace
