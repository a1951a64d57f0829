// The syllables a lexicon reading may be made of, and the splitting of readings into them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::tools {

// True for the 418 standard syllables (ü written v: lv, nv, lve, nve), including the
// nasal interjections m, n and ng.
bool isValidSyllable(std::string_view syllable);

// Splits a reading such as "yin'hang" at `separator` into its syllables. Empty when a
// piece is empty or is not a valid syllable, so one bad syllable rejects the reading.
std::optional<std::vector<std::string>> splitReading(std::string_view reading, char separator);

// The reading's letters without separators ("yinhang") and its syllable lengths blob:
// one byte per syllable, each the syllable's length in bytes.
std::string joinedLetters(const std::vector<std::string>& syllables);
std::string syllableLengths(const std::vector<std::string>& syllables);

}  // namespace orvane::tools
