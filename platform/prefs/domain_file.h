// The file format of one preference domain: encoding and strict decoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/value.h"

namespace orvane::prefs {

// Lists and dictionaries inside one another in one value; a value at the top
// of a domain is level 1. Deeper values are neither written nor read.
inline constexpr int kMaximumValueDepth = 256;

// The text of a domain file holding `values` (format note in domain_file.cpp).
std::string encodeDomainFile(const Dictionary& values);

// Why `key` and `value` cannot be stored in a domain file (a text or key that
// is not valid UTF-8), or nothing when they can.
std::optional<std::string> encodingProblem(std::string_view key, const Value& value);

// The values of a domain file, or why it cannot be read.
struct DecodedDomainFile {
    std::optional<Dictionary> values;
    std::string problem;  // set when values is empty
};
DecodedDomainFile decodeDomainFile(std::string_view text);

}  // namespace orvane::prefs
