// The standard syllables one typing edit away from a typed syllable.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/algo/syllable_codes.h"
#include "macos/DizadUzazar/engine/algo/syllable_edit_cache.h"
#include "macos/DizadUzazar/engine/algo/syllable_inventory.h"

namespace orvane::engine {

// Thread rules: engine queue only (it writes the cache).
class MixedSyllableEdits {
public:
    MixedSyllableEdits(const SyllableCodes& syllables, const SyllableWeights& syllableWeights,
                       SyllableEditCache& cache)
        : syllables_(syllables), syllableWeights_(syllableWeights), cache_(cache) {}

    // Deletions, replacements, swaps of neighbours and insertions that leave
    // the first letter in place (users rarely miss the initial, and keeping it
    // keeps the initials key of a corrected split unchanged). Heavier
    // syllables first, then ascending. Empty, and not cached, for syllables of
    // fewer than 2 or more than 6 letters.
    std::vector<std::string> edits(std::string_view syllable) const { return *sharedEdits(syllable); }
    // The same list without copying it.
    SyllableEditCache::Edits sharedEdits(std::string_view syllable) const;

private:
    std::vector<std::string> computeEdits(std::string_view syllable) const;

    const SyllableCodes& syllables_;
    const SyllableWeights& syllableWeights_;
    SyllableEditCache& cache_;
};

}  // namespace orvane::engine
