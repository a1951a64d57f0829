// Parsing JSON text that comes from outside the process: files, service
// replies, socket and channel messages, command-line arguments. Every such
// text is parsed here, never with nlohmann's parse directly.
//
// Beyond nlohmann's own reader this
//   - refuses nesting deeper than OutsideJsonLimits::maximumDepth lists and
//     objects (256 unless a format says otherwise). Copying, comparing and
//     writing a value recurse once per level, so a value nested tens of
//     thousands of levels deep would overflow the stack long after it was
//     read;
//   - builds objects through a hash index of their keys, so an object of n
//     keys takes O(n); Json's own insertion searches the keys it already
//     holds, which makes a large object quadratic.
// Unchanged: the strict grammar (one value, only white space around it),
// UTF-8 checked in texts, integers kept apart from reals, keys in their order,
// a repeated key keeping its first place and its last value. A number beyond
// the range of a double (1e999) is refused.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/json_reader.h"

namespace orvane::base {

inline constexpr std::size_t kOutsideJsonDepthLimit = 256;

struct OutsideJsonLimits {
    // Lists and objects inside one another; a top-level `[]` is depth 1.
    std::size_t maximumDepth = kOutsideJsonDepthLimit;
};

// Why a text was refused, and the byte offset where reading stopped: the
// text's size when it ended too early, so a text refused before its end
// cannot be mended by appending to it.
class OutsideJsonError : public std::runtime_error {
public:
    OutsideJsonError(std::string reason, std::size_t offset);

    // "nested deeper than 256 levels", "syntax error while parsing ...".
    const std::string& reason() const { return reason_; }
    std::size_t offset() const { return offset_; }

private:
    std::string reason_;
    std::size_t offset_;
};

// The value the text holds; throws OutsideJsonError.
[[nodiscard]] Json parseOutsideJson(std::string_view text, OutsideJsonLimits limits = {});

// The same without the reason: a refused text gives a discarded value (as
// nlohmann's parse without exceptions does), which is no object, list or
// other type.
[[nodiscard]] Json parseOutsideJsonOrDiscarded(std::string_view text, OutsideJsonLimits limits = {});

}  // namespace orvane::base
