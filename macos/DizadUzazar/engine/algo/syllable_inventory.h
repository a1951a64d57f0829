// The syllables, readings and character weights derived from the lexicon's
// one-character rows.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvane::engine {

using SyllableWeights = std::map<std::string, std::int64_t>;

// Hashed: alternate pronunciations ask it for every character of a split,
// and a walk down a tree of some 38,000 characters missed the cache at every
// step.
using CharacterReadings = std::unordered_map<std::string, std::set<std::string>>;
using CharacterWeights = std::unordered_map<std::uint32_t, double>;

// Merges rows into the engine's maps it was given (a repeated preparation adds
// to them, it does not replace them). Thread rules: engine queue only.
class SyllableInventory {
public:
    SyllableInventory(SyllableWeights& syllableWeights, CharacterReadings& characterReadings,
                      CharacterWeights& characterWeights)
        : syllableWeights_(syllableWeights), characterReadings_(characterReadings), characterWeights_(characterWeights) {}

    // One row of a one-character word with a reading of at most 6 letters.
    void add(std::string_view reading, std::string_view word, std::int64_t weight);

    // Every syllable of syllableWeights except "m", "n" and "ng".
    static std::set<std::string> standardSyllables(const SyllableWeights& weights);
    // Every non-empty prefix of every standard syllable, the syllables included.
    static std::set<std::string> syllablePrefixes(const std::set<std::string>& standard);

private:
    SyllableWeights& syllableWeights_;      // greatest weight (at least 0) per reading
    CharacterReadings& characterReadings_;  // readings per one-character word
    CharacterWeights& characterWeights_;    // greatest weight per first scalar of the word
};

}  // namespace orvane::engine
