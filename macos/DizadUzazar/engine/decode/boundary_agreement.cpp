// Boundary agreement.
#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"

#include "macos/DizadUzazar/engine/algo/syllable_ends.h"

namespace orvane::engine {

// Tests the user's separators against the word's own syllable ends.
bool agreesWithBoundaries(const std::vector<std::string>& syllables, int start, const std::set<int>& boundaries) {
    if (syllables.empty() || boundaries.empty()) return true;
    const std::set<int> ends = syllableEnds(syllables, start);
    const int end = *ends.rbegin();
    // Only separators strictly inside the word count: for zhong + guo at 0, 5 agrees, 3 fails and
    // 8 isn't examined.
    for (auto b = boundaries.upper_bound(start); b != boundaries.end() && *b < end; ++b) {
        if (!ends.contains(*b)) return false;
    }
    return true;
}

}  // namespace orvane::engine
