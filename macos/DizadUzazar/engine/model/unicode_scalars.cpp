// A strict UTF-8 decoder: rejects overlong forms, surrogates and values past U+10FFFF.
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

#include <cstdint>

namespace orvane::engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t scalar;
    std::size_t length;  // bytes consumed; 1 for a malformed byte
};

Decoded decodeOne(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t scalar = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, scalar = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, scalar = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, scalar = lead & 0x07, minimum = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    if (at + length > text.size()) return {kReplacement, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return {kReplacement, 1};
        scalar = (scalar << 6) | (next & 0x3F);
    }
    const bool surrogate = scalar >= 0xD800 && scalar <= 0xDFFF;
    if (scalar < minimum || scalar > 0x10FFFF || surrogate) return {kReplacement, 1};
    return {scalar, length};
}

}  // namespace

std::u32string decodeScalars(std::string_view utf8) {
    std::u32string scalars;
    scalars.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded decoded = decodeOne(utf8, at);
        scalars.push_back(decoded.scalar);
        at += decoded.length;
    }
    return scalars;
}

std::u32string_view lastScalars(std::u32string_view scalars, std::size_t count) {
    return scalars.size() <= count ? scalars : scalars.substr(scalars.size() - count);
}

std::string encodeUtf8(std::u32string_view scalars) {
    std::string text;
    text.reserve(scalars.size() * 3);
    for (char32_t c : scalars) {
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (c >> 6)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | (c >> 12)));
            text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | (c >> 18)));
            text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return text;
}

}  // namespace orvane::engine
