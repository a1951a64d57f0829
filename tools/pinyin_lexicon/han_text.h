// UTF-8 helpers the lexicon builder needs: code points, and whether a word is all Han.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::tools {

// The word's code points, or empty when the text is not valid UTF-8.
std::optional<std::vector<char32_t>> codePoints(std::string_view text);

// The UTF-8 text of each code point of `text` in order (the text's "characters");
// empty when the text is not valid UTF-8.
std::optional<std::vector<std::string>> characters(std::string_view text);

// True when the text is non-empty valid UTF-8 made only of Han ideographs (the unified
// blocks with their extensions, the compatibility block and 〇).
bool isHanWord(std::string_view text);

}  // namespace orvane::tools
