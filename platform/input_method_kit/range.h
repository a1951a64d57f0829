// Text ranges of the input-method framework, in UTF-16 code units.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace orvane::imk {

// "No position": the largest signed 64-bit value, as the framework spells it.
inline constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();

// A location and a length in UTF-16 code units of the client's document. A
// location of kNotFound means "none" (no marked text; "replace the marked
// text, else the selection" as a replacement range).
struct Range {
    std::int64_t location = kNotFound;
    std::int64_t length = 0;

    friend bool operator==(const Range&, const Range&) = default;
};

// (kNotFound, kNotFound): the replacement range of an ordinary insertion.
inline constexpr Range kNotFoundRange{kNotFound, kNotFound};

// "(3, 2)" or "(NotFound, 0)": for logs and test messages.
std::string describe(Range range);

// A rectangle in screen points (origin bottom left, y upward).
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace orvane::imk
