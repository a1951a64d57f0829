// The order file managers list names in: letters without regard to case,
// runs of digits by their value ("a2" before "a10").
#pragma once

#include <string_view>

namespace orvane::host {

// Negative, zero or positive as `left` sorts before, with or after `right`.
// The toolkit's collator cannot serve: under the C locale the tests and many
// sessions run with, it compares code points and ignores its numeric mode.
int compareInFinderOrder(std::string_view left, std::string_view right);

}  // namespace orvane::host
