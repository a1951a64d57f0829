// Splitting text into lines at any of Unicode's newline characters.
#pragma once

#include <string_view>
#include <vector>

namespace orvane::engine {

// The lines of `text`, ended by LF, CR, CR LF, VT, FF, NEL, LS or PS (CR LF counts as
// one newline). Empty lines are kept, and the text after the last newline is the last
// line (empty when the text ends in a newline). Shared by the manifest, the
// supplementary vocabulary and the public lexicon, whose formats all split this way.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace orvane::engine
