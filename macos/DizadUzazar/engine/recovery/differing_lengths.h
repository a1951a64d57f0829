// How a span's matches changed from one search to the next.
#pragma once

#include <cstdint>
#include <vector>

#include "macos/DizadUzazar/engine/records/reading_match.h"

namespace orvane::engine {

// The consumed lengths (bit `consumed`; every bit for a length of 32 or more)
// whose matches, in order, differ between the lists: the offsets those
// lengths reach from the span's offset cannot be carried over.
[[nodiscard]] std::uint32_t differingLengths(const std::vector<ReadingMatch>& a, const std::vector<ReadingMatch>& b);

}  // namespace orvane::engine
