// Finding the image among the files the user copied.
#pragma once

#include "platform/pasteboard/pasteboard_capture_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::host {

// Image bytes found on the pasteboard and the MIME type they were offered as
// (which may not be their format: a HEIC file comes as "image/tiff").
struct ImageSource {
    std::vector<std::uint8_t> data;
    std::string mimeType;
    bool operator==(const ImageSource&) const = default;
};

// By the extension, trimmed and lower-cased; absent for anything that is not
// an image here.
std::optional<std::string> imageMimeType(std::string_view fileExtension);

// The bytes of the first copied file that has an image extension, is a
// regular file of at most kMaxCopiedFileBytes and can be read; the copied
// file URLs first, else the file-URL string. A file whose kind or size cannot
// be looked up is still read only up to the cap, so the cap holds, and a file
// that turns out not to be regular (a FIFO) is skipped without waiting.
std::optional<ImageSource> copiedImageFileData(pasteboard::PasteboardCaptureReader& pasteboard);

inline constexpr std::uintmax_t kMaxCopiedFileBytes = 67'108'864;

}  // namespace orvane::host
