// Numbers read from text that must be nothing but the number.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace orvane::base {

// The number all of `text` spells in std::from_chars's grammar: no spaces, no
// leading '+', and for floating point also "inf" and "nan" (callers that need a
// finite value say so). Empty for anything else, an overflow included.
template <typename Number>
[[nodiscard]] std::optional<Number> parseWholeNumber(std::string_view text) {
    Number number{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return number;
}

}  // namespace orvane::base
