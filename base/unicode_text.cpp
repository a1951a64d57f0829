// Unicode whitespace, trimming and length counting over UTF-8 text.
#include "base/unicode_text.h"

#include "base/utf8_decoder.h"

namespace orvane::base {

bool isUnicodeWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string_view trimWhitespace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const DecodedCodePoint decoded = decodeUtf8AtOrReplacement(text, begin);
        // A malformed byte decodes to U+FFFD, which is not in the whitespace set, so trimming
        // stops at it and keeps it.
        if (!isUnicodeWhitespace(decoded.value)) break;
        begin += decoded.length;
    }
    // Scan forwards and remember where the last non-whitespace code point
    // ends: walking backwards through UTF-8 is easy to get wrong.
    std::size_t end = begin;
    // For " a b " begin is 1; end becomes 2 after 'a', stays there over the inner space and
    // reaches 4 after 'b', giving "a b". Text of whitespace alone leaves end equal to begin, so
    // the result is empty.
    for (std::size_t offset = begin; offset < text.size();) {
        const DecodedCodePoint decoded = decodeUtf8AtOrReplacement(text, offset);
        offset += decoded.length;
        if (!isUnicodeWhitespace(decoded.value)) end = offset;
    }
    return text.substr(begin, end - begin);
}

std::string trimmedCopy(std::string_view text) { return std::string(trimWhitespace(text)); }

std::string removeWhitespace(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const DecodedCodePoint decoded = decodeUtf8AtOrReplacement(text, offset);
        // Copies the original bytes instead of encoding the decoded value again, so a malformed
        // byte is kept as it was and does not turn into U+FFFD.
        if (!isUnicodeWhitespace(decoded.value)) result.append(text.substr(offset, decoded.length));
        offset += decoded.length;
    }
    return result;
}

std::string asciiLowercase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // Bytes of multi-byte UTF-8 sequences are all 0x80 or above and so never fall in this
        // range.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::size_t countCodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < utf8.size(); ++count) offset += decodeUtf8AtOrReplacement(utf8, offset).length;
    return count;
}

std::size_t countUtf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const DecodedCodePoint decoded = decodeUtf8AtOrReplacement(utf8, offset);
        // UTF-16 needs a surrogate pair here: U+1F600 is four UTF-8 bytes and adds 2, while U+4E2D
        // is three bytes and adds 1.
        units += decoded.value > 0xFFFF ? 2 : 1;
        offset += decoded.length;
    }
    return units;
}

}  // namespace orvane::base
