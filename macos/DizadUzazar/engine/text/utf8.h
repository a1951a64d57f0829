// Small UTF-8 helpers the engine needs on raw bytes from its stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::engine {

bool isValidUtf8(std::string_view bytes);

// Invalid sequences become U+FFFD, so bytes cut mid-character still give text.
std::string repairUtf8(std::string_view bytes);

// The first Unicode scalar of valid UTF-8 text; none for empty or invalid text.
std::optional<char32_t> firstScalar(std::string_view text);

// The bytes of the first scalar (one byte for ASCII); empty for empty text.
std::string_view firstScalarBytes(std::string_view text);

}  // namespace orvane::engine
