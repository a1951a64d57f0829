// UTF-8 text as Unicode scalar values, the unit every n-gram counts in.
#pragma once

#include <string>
#include <string_view>

namespace orvane::engine {

// Decodes UTF-8; each malformed byte becomes U+FFFD so that a broken
// sequence never joins the characters around it into an n-gram.
std::u32string decodeScalars(std::string_view utf8);

// The last `count` scalars of `scalars` (all of them when it is shorter).
std::u32string_view lastScalars(std::u32string_view scalars, std::size_t count);

std::string encodeUtf8(std::u32string_view scalars);

}  // namespace orvane::engine
