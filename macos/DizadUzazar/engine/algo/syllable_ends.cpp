// Syllable end offsets.
#include "macos/DizadUzazar/engine/algo/syllable_ends.h"

namespace orvane::engine {

// Keeps a running byte offset, inserting it after each syllable; zhong + guo at 3 gives {8, 11}.
std::set<int> syllableEnds(std::span<const std::string> syllables, int start) {
    std::set<int> ends;
    int end = start;
    for (const std::string& syllable : syllables) ends.insert(end += static_cast<int>(syllable.size()));
    return ends;
}

}  // namespace orvane::engine
