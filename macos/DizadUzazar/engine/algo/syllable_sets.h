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
    const SyllableWeights& weights;         // every reading of a one-character word
    // Membership in the full syllables and in their non-empty beginnings.
    const SyllableCodes& codes;
};

}  // namespace orvane::engine
