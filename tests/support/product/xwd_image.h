// Reading an X window dump (what `xwd` writes) into an image.
//
// The file: a header of 25 big-endian 32-bit fields (header_size,
// file_version 7, pixmap_format, pixmap_depth, pixmap_width, pixmap_height,
// xoffset, byte_order, bitmap_unit, bitmap_bit_order, bitmap_pad,
// bits_per_pixel, bytes_per_line, visual_class, red_mask, green_mask,
// blue_mask, bits_per_rgb, colormap_entries, ncolors, window_width,
// window_height, window_x, window_y, window_bdrwidth), the window's name up to
// header_size, ncolors colour entries of 12 bytes, then pixmap_height rows of
// bytes_per_line bytes. Only what a true-colour X server dumps is read: the
// Z-pixmap format with 16, 24 or 32 bits per pixel, each pixel's bytes in
// byte_order and its channels picked out by the masks. Xvfb's 24-bit screens
// store 24 bits per pixel (three bytes), rows padded to bytes_per_line.
#pragma once

#include <QByteArray>
#include <QImage>

namespace orvane::testing {

// The dump as an RGB32 image; throws std::runtime_error naming what is wrong
// when the data is not a dump this reads (truncated, another version or
// format, a colour-mapped visual).
QImage decodeXwd(const QByteArray& dump);

}  // namespace orvane::testing
