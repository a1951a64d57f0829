// Scalar decoding (through the shared strict decoder) and UTF-8 encoding.
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::engine {
// Turns UTF-8 into scalars and back, and takes the end of a text in either form. Decoding goes
// through forEachScalar, while lastCharacters finds its cut from the byte patterns alone.
std::u32string decodeScalars(std::string_view utf8) {
    std::u32string scalars;
    appendScalars(scalars, utf8);
    return scalars;
}

void appendScalars(std::u32string& scalars, std::string_view utf8) {
    // A scalar takes at least one byte, so the byte count bounds the growth.
    scalars.reserve(scalars.size() + utf8.size());
    forEachScalar(utf8, [&scalars](char32_t scalar) { scalars.push_back(scalar); });
}

std::u32string_view lastScalars(std::u32string_view scalars, std::size_t count) {
    return scalars.size() <= count ? scalars : scalars.substr(scalars.size() - count);
}

std::string_view lastCharacters(std::string_view text, std::size_t count) {
    const auto isContinuationByte = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::size_t start = text.size();
    for (std::size_t found = 0; found < count && start > 0; ++found) {
        // Steps back over continuation bytes to the byte that starts the character: for "a" and a
        // three-byte character with count 1, start goes from 4 to 1.
        do {
            --start;
        } while (start > 0 && isContinuationByte(text[start]));
    }
    return text.substr(start);
}

std::string encodeUtf8(std::u32string_view scalars) {
    std::string text;
    text.reserve(scalars.size() * 3);
    for (char32_t c : scalars) {
        // The ranges follow UTF-8's lengths of one to four bytes: U+4F60 takes the three-byte
        // branch and becomes E4 BD A0.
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
