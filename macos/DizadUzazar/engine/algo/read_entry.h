// Turning a raw lexicon row into an Entry.
//
// Syllable lengths blob: one byte per syllable, in order, each the syllable's
// length in bytes of the reading's UTF-8 text. The bytes must add up to the
// reading's byte length and none may be 0; an empty blob is unusable.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/records/lexicon_row.h"

namespace orvane::engine {

// Supplementary weights keyed by syllables joined with "'", then ":", then the word.
using VocabularyWeights = std::map<std::string, std::int64_t>;

// The syllables the blob cuts the reading into; none when the blob is unusable.
// Bytes cut mid-character are repaired, not rejected.
std::optional<std::vector<std::string>> splitSyllables(std::string_view reading, std::string_view lengths);

// None when a column is NULL or the blob is unusable. The weight is the greater
// of the row's and the supplementary vocabulary's.
std::optional<Entry> readEntry(const LexiconRow& row, const VocabularyWeights& vocabularyWeights);

// The vocabularyWeights key of an entry: zhong'guo:中国.
std::string vocabularyWeightKey(const std::vector<std::string>& syllables, std::string_view word);

// The first character of each syllable, joined: zg for zhong + guo.
std::string initialsKey(const std::vector<std::string>& syllables);

}  // namespace orvane::engine
