// The one strict UTF-8 decoder every text reader shares; each caller picks what
// a malformed sequence means to it (replacement character, rejection or stop).
#pragma once

#include <cstddef>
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
std::optional<DecodedCodePoint> decodeUtf8At(std::string_view text, std::size_t offset);

// As decodeUtf8At, but a malformed sequence yields U+FFFD and consumes one
// byte, so every byte is accounted for and a walk always makes progress.
DecodedCodePoint decodeUtf8AtOrReplacement(std::string_view text, std::size_t offset);

// Offset of the first byte that starts no well-formed sequence; nothing when
// all of `text` is valid UTF-8.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

bool isValidUtf8(std::string_view text);

// `text` with each byte that starts no well-formed sequence replaced by the
// UTF-8 form of U+FFFD; valid text comes back unchanged.
std::string replaceInvalidUtf8(std::string_view text);

}  // namespace orvane::base
