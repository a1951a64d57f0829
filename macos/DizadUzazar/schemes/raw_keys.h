// The characters of a composition's raw keys, as the schemes walk them.
#pragma once

#include <string_view>
#include <vector>

namespace orvane::ime {

// Raw keys may hold two separators: the apostrophe and the prime (U+2032).
inline constexpr char32_t kApostropheSeparator = U'\'';
inline constexpr char32_t kPrimeSeparator = U'\u2032';
inline constexpr std::string_view kPrimeText = "\u2032";

inline bool isRawSeparator(char32_t character) {
    return character == kApostropheSeparator || character == kPrimeSeparator;
}

// One character of the raw keys: its code point and its UTF-8 bytes.
struct RawCharacter {
    char32_t value;
    std::string_view text;
};

// The characters of UTF-8 `raw`; an invalid byte stands for itself as U+FFFD.
// The texts point into `raw`.
std::vector<RawCharacter> rawCharactersOf(std::string_view raw);

}  // namespace orvane::ime
