// The one strict UTF-8 decoder every text reader shares; each caller picks what
// a malformed sequence means to it (replacement character, rejection or stop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::base {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCodePoint {
    char32_t value;
    std::size_t length;  // bytes the sequence takes, at least 1
};

// The code point at `text[offset]` (offset < text.size()), or nothing when the
// bytes there are not a well-formed sequence: overlong forms, surrogates,
// values past U+10FFFF, stray continuation bytes and truncated sequences are
// all refused. Callers that stop or reject at bad input use this form.
// Defined here so the walks that call it once per character inline it.
inline std::optional<DecodedCodePoint> decodeUtf8At(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<std::uint8_t>(text[offset]);
    if (lead < 0x80) return DecodedCodePoint{lead, 1};
    // Chinese text is nearly all three-byte sequences. Of their leads (E0 to
    // EF), all but E0 and ED begin neither overlong forms nor surrogates:
    // such a sequence is well formed as soon as two continuation bytes follow.
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED) {
        if (text.size() - offset < 3) return std::nullopt;
        const auto second = static_cast<std::uint8_t>(text[offset + 1]);
        const auto third = static_cast<std::uint8_t>(text[offset + 2]);
        if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) return std::nullopt;
        return DecodedCodePoint{static_cast<char32_t>((lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F)),
                                3};
    }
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

// As decodeUtf8At, but a malformed sequence yields U+FFFD and consumes one
// byte, so every byte is accounted for and a walk always makes progress.
inline DecodedCodePoint decodeUtf8AtOrReplacement(std::string_view text, std::size_t offset) {
    return decodeUtf8At(text, offset).value_or(DecodedCodePoint{kReplacementCharacter, 1});
}

// Offset of the first byte that starts no well-formed sequence; nothing when
// all of `text` is valid UTF-8.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

bool isValidUtf8(std::string_view text);

// `text` with each byte that starts no well-formed sequence replaced by the
// UTF-8 form of U+FFFD; valid text comes back unchanged.
std::string replaceInvalidUtf8(std::string_view text);

}  // namespace orvane::base
