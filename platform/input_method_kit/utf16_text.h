// UTF-8 <-> UTF-16 conversion at the framework's edge, where text is UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace orvane::imk {

// Malformed UTF-8 becomes U+FFFD per bad sequence; unpaired surrogates in
// UTF-16 become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace orvane::imk
