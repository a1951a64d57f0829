// Unicode whitespace, trimming and length counting over UTF-8 text.
#include "base/unicode_text.h"

#include <cstdint>

namespace orvane::base {
namespace {

struct DecodedCodePoint {
    char32_t value;
    std::size_t length;  // bytes consumed, at least 1
};

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `offset`. A malformed or truncated sequence
// consumes one byte and yields U+FFFD, so every byte is accounted for.
DecodedCodePoint decodeAt(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<std::uint8_t>(text[offset]);
    if (lead < 0x80) return {lead, 1};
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
        return {kReplacementCharacter, 1};
    }
    if (offset + length > text.size()) return {kReplacementCharacter, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto continuation = static_cast<std::uint8_t>(text[offset + i]);
        if ((continuation & 0xC0) != 0x80) return {kReplacementCharacter, 1};
        value = (value << 6) | (continuation & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < minimum || value > 0x10FFFF || surrogate) return {kReplacementCharacter, 1};
    return {value, length};
}

}  // namespace

bool isUnicodeWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string_view trimWhitespace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const DecodedCodePoint decoded = decodeAt(text, begin);
        if (!isUnicodeWhitespace(decoded.value)) break;
        begin += decoded.length;
    }
    // Scan forwards and remember where the last non-whitespace code point
    // ends: walking backwards through UTF-8 is easy to get wrong.
    std::size_t end = begin;
    for (std::size_t offset = begin; offset < text.size();) {
        const DecodedCodePoint decoded = decodeAt(text, offset);
        offset += decoded.length;
        if (!isUnicodeWhitespace(decoded.value)) end = offset;
    }
    return text.substr(begin, end - begin);
}

std::string removeWhitespace(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const DecodedCodePoint decoded = decodeAt(text, offset);
        if (!isUnicodeWhitespace(decoded.value)) result.append(text.substr(offset, decoded.length));
        offset += decoded.length;
    }
    return result;
}

std::string asciiLowercase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::size_t countCodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < utf8.size(); ++count) offset += decodeAt(utf8, offset).length;
    return count;
}

std::size_t countUtf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const DecodedCodePoint decoded = decodeAt(utf8, offset);
        units += decoded.value > 0xFFFF ? 2 : 1;
        offset += decoded.length;
    }
    return units;
}

}  // namespace orvane::base
