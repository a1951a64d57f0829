// The hash index the table generator (tools/pinyin_tables) emits beside every
// built-in table, and its lookup.
//
// Index format: a power-of-two array of slots, at most half full; 0 marks an
// empty slot, any other value is a row number plus one. A key lives in the
// first free slot at or after fnv1a(key) modulo the size, wrapping around.
// The generator hashes with the same function, byte for byte over UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvane::app {

// 32-bit FNV-1a.
constexpr std::uint32_t constantKeyHash(std::string_view key) {
    std::uint32_t hash = 0x811C9DC5u;
    for (const char byte : key) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x01000193u;
    }
    return hash;
}

// The row holding `key`, or none. `keyAt(row)` gives a row's key. The load of
// at most one half bounds the probe; nothing is allocated.
template <typename KeyAt>
std::optional<std::size_t> findConstantKey(std::span<const std::uint16_t> slotTable, std::string_view key,
                                           KeyAt keyAt) {
    const std::size_t mask = slotTable.size() - 1;
    for (std::size_t slot = constantKeyHash(key) & mask; slotTable[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t row = slotTable[slot] - 1u;
        if (keyAt(row) == key) return row;
    }
    return std::nullopt;
}

}  // namespace orvane::app
