// Unicode-aware helpers over UTF-8 text that the JSON records and their
// callers share: trimming, whitespace removal and length counting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::base {

// True for the code points of Unicode's White_Space property and for the
// byte-order mark U+FEFF, the set a user-facing "trim" removes.
bool isUnicodeWhitespace(char32_t codePoint);

// `text` without leading and trailing Unicode whitespace (a view into `text`).
std::string_view trimWhitespace(std::string_view text);
// The same, as a string of its own.
std::string trimmedCopy(std::string_view text);

// `text` with every Unicode whitespace code point removed.
std::string removeWhitespace(std::string_view text);

// `text` with A-Z turned into a-z; every other byte is kept. Keys compared
// this way are ASCII, so locale-specific case rules have no say.
std::string asciiLowercase(std::string_view text);

// Number of Unicode code points; a malformed byte counts as one.
std::size_t countCodePoints(std::string_view utf8);

// Number of UTF-16 code units the text takes (two for a code point above
// U+FFFF, one for a malformed byte).
std::size_t countUtf16Units(std::string_view utf8);

}  // namespace orvane::base
