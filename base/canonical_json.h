// The canonical JSON text of a value, the form a digest is taken over so that
// two writers of the same value agree byte for byte.
//
// Rules: compact (no white space); every object's keys in ascending order of
// their UTF-16 code units, at every depth (U+1F600, whose first unit is
// 0xD83D, sorts before U+FF5E, unlike in UTF-8 byte order); lists in their
// order; in texts only the quote, the backslash and the control characters
// U+0000-U+001F are escaped (\b, \t, \n, \f, \r, else \u00xx in lower-case
// hex), everything else as it is; integers in decimal. A real number is the
// shortest text that reads back to the same double, with ".0" when it has
// no fraction (5.0, 0.1, 1e+300), as nlohmann writes it.
#pragma once

#include <string>
#include <string_view>

#include "base/json_reader.h"

namespace orvane::base {

// True when `left` sorts before `right` by UTF-16 code units.
bool lessInUtf16Order(std::string_view left, std::string_view right);

// Throws Json::type_error for a text that is not valid UTF-8.
std::string canonicalJsonText(const Json& value);

}  // namespace orvane::base
