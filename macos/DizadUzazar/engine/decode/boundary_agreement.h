// Whether a word placed at a letter position respects the user's separators.
#pragma once

#include <set>
#include <string>
#include <vector>


namespace orvane::engine {

// True when every separator strictly inside the word falls at one of its
// syllable ends. A word without syllables is always allowed.
bool agreesWithBoundaries(const std::vector<std::string>& syllables, int start, const std::set<int>& boundaries);

}  // namespace orvane::engine
