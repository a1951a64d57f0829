// Reading set.
#include "macos/DizadUzazar/engine/lookup/reading_set.h"

#include <algorithm>

namespace orvane::engine {

std::uint64_t ReadingSet::hash(std::string_view reading) {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    for (const char c : reading) {
        value ^= static_cast<unsigned char>(c);
        value *= 0x100000001b3ULL;
    }
    return value;
}

void ReadingSet::seal() {
    std::sort(hashes_.begin(), hashes_.end());
    hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
    hashes_.shrink_to_fit();
}

bool ReadingSet::mayHold(std::string_view reading) const {
    return std::binary_search(hashes_.begin(), hashes_.end(), hash(reading));
}

}  // namespace orvane::engine
