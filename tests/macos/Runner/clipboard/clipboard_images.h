// Pictures the clipboard suites generate: photographs, noise, screenshots
// with transparency, and their encodings.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::host::testing {

using Bytes = std::vector<std::uint8_t>;

// A deterministic stand-in for a photograph: soft gradients, a few shapes
// and some grain. Different seeds give different scenes.
QImage photograph(int width, int height, int seed);
// Every pixel random: what compresses worst.
QImage noise(int width, int height, int seed);

// The image in a Qt format ("png", "jpeg", "tiff", "webp", "bmp"); quality -1
// is the writer's default.
Bytes encoded(const QImage& image, const char* format, int quality = -1);
// A JPEG carrying an EXIF orientation tag (1 to 8).
Bytes jpegWithOrientation(const QImage& image, int orientation);
// A two-frame GIF of 8 x 8 pixels: first the left half black and the right
// half white, then all black.
Bytes animatedGif();
// HEIC made by libheif's heif-enc; absent when that tool fails.
std::optional<Bytes> heic(const QImage& image);

QImage decoded(const Bytes& bytes);

// The PNG with its header's pixel size replaced (the CRC made right), so a
// decoder sees the declared size of a huge image in a small file.
Bytes withDeclaredPngSize(Bytes png, std::uint32_t width, std::uint32_t height);
// The PNG grown to exactly `totalBytes` by a private ancillary chunk before its end.
Bytes paddedPng(const Bytes& png, std::size_t totalBytes);

}  // namespace orvane::host::testing
