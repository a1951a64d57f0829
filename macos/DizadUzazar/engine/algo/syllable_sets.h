// The syllable inventory as the matching routines read it.
#pragma once

#include <set>
#include <string>

#include "macos/DizadUzazar/engine/algo/syllable_codes.h"
#include "macos/DizadUzazar/engine/algo/syllable_inventory.h"

namespace orvane::engine {

// References to the engine's prepared sets; fixed after preparation.
struct SyllableSets {
    const std::set<std::string>& standard;  // full syllables, without m, n, ng
    const std::set<std::string>& prefixes;  // every non-empty beginning of a full syllable
    const SyllableWeights& weights;         // every reading of a one-character word
    const SyllableCodes& codes;             // standard and prefixes, for quick membership tests
};

}  // namespace orvane::engine
