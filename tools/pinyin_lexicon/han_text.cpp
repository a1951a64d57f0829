// Code points (through the shared strict UTF-8 decoder) and Han detection for lexicon words.
#include "tools/pinyin_lexicon/han_text.h"

#include "base/utf8_decoder.h"

namespace orvane::tools {
namespace {

bool isHan(char32_t c) {
    return c == 0x3007 || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x323AF);
}

// Decodes one code point at `pos`, advancing it; empty on a malformed sequence.
std::optional<char32_t> decodeOne(std::string_view text, size_t& pos) {
    const auto decoded = base::decodeUtf8At(text, pos);
    if (!decoded) return std::nullopt;
    pos += decoded->length;
    return decoded->value;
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
