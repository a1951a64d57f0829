// What the host uploads to the cloud clipboard, and the signatures by which
// it recognises content it has already uploaded or listed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::host {

// Signatures are plain texts with a kind prefix: "text:" + SHA-256 hex of the
// text's UTF-8 bytes, "image-visual:" + a visual digest of the picture, or
// "image-bytes:" + SHA-256 hex of image bytes that could not be decoded. The
// empty text is no signature and matches nothing.
//
// A visual digest reads "v2:<aspect>:<red>:<green>:<blue>:<hash>": the full
// pixel size's width x 1000 / height, the mean of each channel over a 17 x 16
// rendering on white divided by 8, and a 256-bit difference hash of that
// rendering's grey values (bit 16 r + c set when pixel (r, c) is brighter than
// its right neighbour by more than 2), as 64 lower-case hex digits. Only this
// host makes and compares them, so the resampling is ours to choose.
//
// Thread use: values; the static functions hold no state and run anywhere.
class MacosCloudClipboardUpload {
public:
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    struct Image {
        std::vector<std::uint8_t> data;
        std::string mimeType;  // "image/jpeg" re-encoded, "image/png" passed through
        bool operator==(const Image&) const = default;
    };

    struct VisualSignature {
        std::int64_t aspect = 0;
        std::int64_t redBucket = 0;
        std::int64_t greenBucket = 0;
        std::int64_t blueBucket = 0;
        std::array<std::uint8_t, 32> hash{};
        bool operator==(const VisualSignature&) const = default;
    };

    static MacosCloudClipboardUpload text(std::string text);
    static MacosCloudClipboardUpload image(std::vector<std::uint8_t> data, std::string mimeType);

    const Text* asText() const { return std::get_if<Text>(&content_); }
    const Image* asImage() const { return std::get_if<Image>(&content_); }

    std::string signature() const;

    static std::string textSignature(std::string_view text);
    // The signature an image upload of these bytes has, whatever its type.
    static std::string imageSignature(std::span<const std::uint8_t> data);
    // Absent when the bytes do not decode within the decoder's bounds.
    static std::optional<std::string> visualImageDigest(std::span<const std::uint8_t> data);
    static std::optional<VisualSignature> visualSignature(std::string_view signature);
    // Symmetric; equal non-empty texts always match, visual signatures also
    // within small tolerances.
    static bool signaturesMatch(std::string_view first, std::string_view second);

    bool operator==(const MacosCloudClipboardUpload&) const = default;

private:
    explicit MacosCloudClipboardUpload(std::variant<Text, Image> content) : content_(std::move(content)) {}
    std::variant<Text, Image> content_;
};

}  // namespace orvane::host
