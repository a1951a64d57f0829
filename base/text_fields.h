// Splitting a line of a text format into its separated fields.
#pragma once

#include <string_view>
#include <vector>

namespace orvane::base {

// The pieces of `text` between separators, empty ones included: "a\t\tb" is
// three fields, "" is one empty field. The views point into `text`.
std::vector<std::string_view> splitFields(std::string_view text, char separator);

}  // namespace orvane::base
