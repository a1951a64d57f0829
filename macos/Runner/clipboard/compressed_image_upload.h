// Turning a copied image into a small upload.
#pragma once

#include "macos/Runner/clipboard/jpeg_encoder.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_upload.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvane::host {

// A PNG of at most kPngPassThroughBytes goes up unchanged. Anything else is
// decoded once (first frame, orientation applied, at most the largest size
// step) and re-encoded as JPEG, each size step with every quality step in
// turn, until an output of at most kTargetBytes; failing that, the largest
// output of at most kFallbackBytes; failing that, nothing. At most 88
// encodings. JPEG has no alpha: transparent parts are laid on white, as a
// user expects of a copied screenshot.
//
// A pure function of its arguments; runs on any thread.
std::optional<MacosCloudClipboardUpload> compressedImageUpload(std::span<const std::uint8_t> data,
                                                               std::string_view mimeType,
                                                               const JpegEncoder& encoder);

inline constexpr std::size_t kPngPassThroughBytes = 225'280;
inline constexpr std::size_t kTargetBytes = 204'800;
inline constexpr std::size_t kFallbackBytes = 262'144;
inline constexpr std::array<int, 11> kSizeLadder{2000, 1700, 1500, 1300, 1100, 900, 760, 640, 520, 420, 320};
inline constexpr std::array<double, 8> kQualityLadder{0.88, 0.8, 0.72, 0.64, 0.56, 0.48, 0.4, 0.34};

}  // namespace orvane::host
