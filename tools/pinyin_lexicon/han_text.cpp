// UTF-8 decoding and Han detection for lexicon words.
#include "tools/pinyin_lexicon/han_text.h"

namespace orvane::tools {
namespace {

bool isHan(char32_t c) {
    return c == 0x3007 || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x323AF);
}

// Decodes one code point at `pos`, advancing it; empty on a malformed sequence.
std::optional<char32_t> decodeOne(std::string_view text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (pos + extra >= text.size() && extra > 0) return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    pos += extra + 1;
    return value;
}

}  // namespace

std::optional<std::vector<char32_t>> codePoints(std::string_view text) {
    std::vector<char32_t> points;
    size_t pos = 0;
    while (pos < text.size()) {
        const auto point = decodeOne(text, pos);
        if (!point) return std::nullopt;
        points.push_back(*point);
    }
    return points;
}

std::optional<std::vector<std::string>> characters(std::string_view text) {
    std::vector<std::string> pieces;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        if (!decodeOne(text, pos)) return std::nullopt;
        pieces.emplace_back(text.substr(start, pos - start));
    }
    return pieces;
}

bool isHanWord(std::string_view text) {
    const auto points = codePoints(text);
    if (!points || points->empty()) return false;
    for (char32_t c : *points)
        if (!isHan(c)) return false;
    return true;
}

}  // namespace orvane::tools
