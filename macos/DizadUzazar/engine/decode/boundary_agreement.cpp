// Boundary agreement.
#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"

namespace orvane::engine {

bool agreesWithBoundaries(const std::vector<std::string>& syllables, int start, const std::set<int>& boundaries) {
    if (syllables.empty() || boundaries.empty()) return true;
    std::set<int> ends;
    int end = start;
    for (const std::string& syllable : syllables) {
        end += static_cast<int>(syllable.size());
        ends.insert(end);
    }
    for (auto b = boundaries.upper_bound(start); b != boundaries.end() && *b < end; ++b) {
        if (!ends.contains(*b)) return false;
    }
    return true;
}

}  // namespace orvane::engine
