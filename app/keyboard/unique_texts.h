// Appending texts to a bounded list without repeats, as the keyboard's
// candidate and label lists are filled.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode_text.h"

namespace orvane::app {

// Appends one text, trimmed of white space, unless it is empty, already held,
// or `target` already holds `limit` texts. Answers whether `target` is now full.
inline bool addUniqueText(std::vector<std::string>& target, std::string_view text, std::size_t limit) {
    if (target.size() >= limit) return true;
    const std::string_view trimmed = base::trimWhitespace(text);
    if (!trimmed.empty() && std::find(target.begin(), target.end(), trimmed) == target.end()) {
        target.emplace_back(trimmed);
    }
    return target.size() >= limit;
}

// Each text of `source` in order, as addUniqueText, stopping once full.
template <typename Texts>
bool addUniqueTexts(std::vector<std::string>& target, const Texts& source, std::size_t limit) {
    for (const auto& text : source) {
        if (addUniqueText(target, text, limit)) return true;
    }
    return target.size() >= limit;
}

}  // namespace orvane::app
