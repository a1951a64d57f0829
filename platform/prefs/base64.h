// Base64 (RFC 4648, with padding) for data values in text files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::prefs {

std::string encodeBase64(const std::vector<std::uint8_t>& bytes);
// Empty when the text is not canonical padded Base64.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace orvane::prefs
