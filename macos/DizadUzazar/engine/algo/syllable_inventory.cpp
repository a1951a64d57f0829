// Building the syllable inventory row by row.
#include "macos/DizadUzazar/engine/algo/syllable_inventory.h"

#include <algorithm>

#include "macos/DizadUzazar/engine/text/utf8.h"

namespace orvane::engine {

// Folds lexicon rows into three shared maps, keeping the greatest weight seen, so row order
// doesn't matter and a repeated row changes nothing. The static functions then derive the standard
// syllables from the finished weights, and the prefixes from those.
void SyllableInventory::add(std::string_view reading, std::string_view word, std::int64_t weight) {
    // Starting from 0 means a negative weight still records the reading, with weight 0.
    auto& syllableWeight = syllableWeights_.try_emplace(std::string(reading), 0).first->second;
    syllableWeight = std::max(syllableWeight, weight);
    characterReadings_[std::string(word)].insert(std::string(reading));
    // A word without a first scalar keeps its reading but gets no character weight.
    if (const auto scalar = firstScalar(word)) {
        auto& characterWeight = characterWeights_.try_emplace(*scalar, 0.0).first->second;
        characterWeight = std::max(characterWeight, static_cast<double>(weight));
    }
}

std::set<std::string> SyllableInventory::standardSyllables(const SyllableWeights& weights) {
    std::set<std::string> standard;
    for (const auto& [syllable, weight] : weights) {
        // Nasal interjections are readings, but no syllable of ordinary pinyin.
        if (syllable != "m" && syllable != "n" && syllable != "ng") standard.insert(syllable);
    }
    return standard;
}

std::set<std::string> SyllableInventory::syllablePrefixes(const std::set<std::string>& standard) {
    std::set<std::string> prefixes;
    for (const std::string& syllable : standard) {
        // guo gives g, gu and guo; starting at 1 leaves out the empty prefix.
        for (std::size_t length = 1; length <= syllable.size(); ++length) prefixes.insert(syllable.substr(0, length));
    }
    return prefixes;
}

}  // namespace orvane::engine
