// The mark shown between the syllables of raw input ("′", U+2032), where the
// typist's own apostrophes are shown too.
#pragma once

#include <string_view>

namespace orvane::engine {

inline constexpr std::string_view kPrime = "\u2032";

}  // namespace orvane::engine
