// FNV-1a key of a four-character string.
#include "macos/DizadUzazar/engine/model/context_model_keys.h"

namespace orvane::engine {
namespace {

// Folds a string into 64 bits one UTF-16 code unit at a time, xor before multiply, so the order of
// the characters counts and the product wraps modulo 2^64.
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

constexpr std::uint64_t mixCodeUnit(std::uint64_t hash, std::uint16_t unit) {
    return (hash ^ unit) * kFnvPrime;
}

}  // namespace

std::uint64_t fourgramKey(std::u32string_view fourCharacters) {
    std::uint64_t hash = kFnvOffsetBasis;
    for (char32_t scalar : fourCharacters) {
        if (scalar < 0x10000) {
            hash = mixCodeUnit(hash, static_cast<std::uint16_t>(scalar));
        } else {
            // U+20000 gives offset 0x10000 and so the units 0xD840 and 0xDC00, mixed high before
            // low.
            const char32_t offset = scalar - 0x10000;
            hash = mixCodeUnit(hash, static_cast<std::uint16_t>(0xD800 + (offset >> 10)));
            hash = mixCodeUnit(hash, static_cast<std::uint16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return hash;
}

}  // namespace orvane::engine
