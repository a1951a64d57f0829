// The searches sentence recovery keeps for the next keystroke.
#include "macos/DizadUzazar/engine/recovery/recovery_carry.h"

#include <algorithm>

namespace orvane::engine {

RecoveryCarry::Search RecoveryCarry::take(std::string_view stamp) {
    const auto found =
        std::find_if(searches_.begin(), searches_.end(), [&](const Search& search) { return search.stamp == stamp; });
    // With no offsets in it, an empty search makes builtAsBefore() false everywhere, so every list
    // is built anew.
    if (found == searches_.end()) return {};
    // Moved out before the erase, which invalidates `found`.
    Search search = std::move(*found);
    searches_.erase(found);
    return search;
}

void RecoveryCarry::keep(Search search) {
    // Dropping the front first keeps the size within the limit.
    if (searches_.size() >= kSearchesKept) searches_.erase(searches_.begin());
    searches_.push_back(std::move(search));
}

}  // namespace orvane::engine
