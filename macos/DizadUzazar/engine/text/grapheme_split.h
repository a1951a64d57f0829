// Splitting text into user-perceived characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

// The extended grapheme clusters of UTF-8 text, each as its own UTF-8 string.
// The spelling model counts lengths and positions in these.
std::vector<std::string> splitGraphemes(std::string_view text);

}  // namespace orvane::engine
