// The syllable inventory's weights as a derived cache section.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "macos/DizadUzazar/engine/algo/syllable_inventory.h"

namespace orvane::engine {

// Bytes (integers and doubles in the writing machine's byte order): syllable
// count s (8), character count c (8); s records of the syllable's letters
// (8, padded with zero bytes) and its weight (8, signed), in the map's order;
// c records of a character's scalar (4), zero (4) and its weight (8, double).
struct InventoryWeights {
    // None when a syllable is longer than 8 bytes or holds a zero byte (not
    // kept then; the rows are walked at every start).
    static std::optional<std::string> bytes(const SyllableWeights& syllables, const CharacterWeights& characters);
    // False, with both maps untouched, when `bytes` are not laid out so.
    static bool read(std::span<const std::byte> bytes, SyllableWeights& syllables, CharacterWeights& characters);
};

}  // namespace orvane::engine
