// The syllable set the engine harnesses give the parsers that check readings.
#pragma once

#include <set>
#include <string>

namespace orvane::fuzz {

// A fixed part of the engine's standard syllables (the real set comes from
// the built lexicon, which fuzzing does without): enough for readings of
// every shape, including "e" alone, "lve" and the retroflex initials.
std::set<std::string> standardSyllables();

}  // namespace orvane::fuzz
