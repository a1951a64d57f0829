// Where a word's syllables end in the letters typed.
#pragma once

#include <set>
#include <span>
#include <string>

namespace orvane::engine {

// The letter offsets at which each syllable ends, for a word placed at
// `start`: zhong + guo at 0 gives {5, 8}. Compared with the user's separators
// to tell whether a word respects them.
std::set<int> syllableEnds(std::span<const std::string> syllables, int start = 0);

}  // namespace orvane::engine
