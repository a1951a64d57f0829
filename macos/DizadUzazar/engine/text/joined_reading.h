// A reading written as one text: its syllables joined with apostrophes.
#pragma once

#include <span>
#include <string>

namespace orvane::engine {

// zhong'guo for zhong + guo; "" for no syllables. The form of every key and
// stored field that names a reading (vocabulary weights, candidate identity,
// the public-lexicon bonus, the contribution outbox), so they all agree.
std::string joinedReading(std::span<const std::string> syllables);

// zhongguo for zhong + guo: the letters a split spells, without separators.
std::string joinedLetters(std::span<const std::string> syllables);

// Appends joinedReading(syllables) to `key`, for keys built in one buffer.
void appendJoinedReading(std::string& key, std::span<const std::string> syllables);

}  // namespace orvane::engine
