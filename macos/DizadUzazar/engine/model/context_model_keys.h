// Record keys of the three character n-gram count tables, shared by the
// reader and the builder so that both pack characters the same way.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane::engine {

// Unicode scalar values fit 21 bits, so two (bigram) or three (trigram) of
// them pack losslessly into one 64-bit key.
inline constexpr int kScalarBits = 21;

// previous = 0 marks a character that starts a run of text.
constexpr std::uint64_t bigramKey(char32_t previous, char32_t current) {
    return (std::uint64_t{previous} << kScalarBits) | std::uint64_t{current};
}

constexpr std::uint64_t trigramKey(char32_t first, char32_t second, char32_t third) {
    return (std::uint64_t{first} << (2 * kScalarBits)) | (std::uint64_t{second} << kScalarBits) |
           std::uint64_t{third};
}

// Four characters do not fit 64 bits, so the fourgram table is keyed by a
// 64-bit FNV-1a hash over the UTF-16 code units of the four-character
// string (whole 16-bit units; a character outside the basic plane
// contributes both surrogates). Colliding four-grams share one record.
std::uint64_t fourgramKey(std::u32string_view fourCharacters);

}  // namespace orvane::engine
