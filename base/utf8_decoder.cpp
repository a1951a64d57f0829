// Strict UTF-8 decoding with the malformed-input policies its callers need.
#include "base/utf8_decoder.h"

#include <cstdint>

namespace orvane::base {
namespace {

constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

}  // namespace

std::optional<DecodedCodePoint> decodeUtf8At(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<std::uint8_t>(text[offset]);
    if (lead < 0x80) return DecodedCodePoint{lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - offset < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto continuation = static_cast<std::uint8_t>(text[offset + i]);
        if ((continuation & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (continuation & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < minimum || value > 0x10FFFF || surrogate) return std::nullopt;
    return DecodedCodePoint{value, length};
}

DecodedCodePoint decodeUtf8AtOrReplacement(std::string_view text, std::size_t offset) {
    return decodeUtf8At(text, offset).value_or(DecodedCodePoint{kReplacementCharacter, 1});
}

std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = decodeUtf8At(text, offset);
        if (!decoded) return offset;
        offset += decoded->length;
    }
    return std::nullopt;
}

bool isValidUtf8(std::string_view text) { return !firstInvalidUtf8(text).has_value(); }

std::string replaceInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        if (const auto decoded = decodeUtf8At(text, offset)) {
            out.append(text.substr(offset, decoded->length));
            offset += decoded->length;
        } else {
            out += kReplacementBytes;
            ++offset;
        }
    }
    return out;
}

}  // namespace orvane::base
