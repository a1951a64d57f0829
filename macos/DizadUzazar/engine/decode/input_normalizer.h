// The typed composition as letters and separator positions.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace orvane::engine {

struct NormalizedInput {
    std::string letters;       // ASCII letters only, lower-cased
    std::set<int> boundaries;  // positions in `letters` where "'" or "′" was typed
};

// Works on user-perceived characters. Anything but ASCII letters and the two
// separators is dropped: blanks, digits, punctuation, non-ASCII text and
// letters with combining marks neither become letters nor move the
// boundaries, so a separator typed after them still points between the
// letters around it. A leading separator gives 0, a trailing one the letter
// count.
NormalizedInput normalizeInput(std::string_view rawInput);

}  // namespace orvane::engine
