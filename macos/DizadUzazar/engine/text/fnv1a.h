// 64-bit FNV-1a over bytes.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane::engine {

inline constexpr std::uint64_t kFnv1aOffsetBasis = 0xcbf29ce484222325ULL;

// Fixed across runs and platforms, unlike std::hash. Passing the hash of one
// piece as `hash` continues it over the next: the result is the hash of the
// two pieces joined.
inline std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = kFnv1aOffsetBasis) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace orvane::engine
