// Reading set.
#include "macos/DizadUzazar/engine/lookup/reading_set.h"

#include <algorithm>

namespace orvane::engine {

std::uint64_t ReadingSet::hash(std::string_view reading) {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    for (const char c : reading) {
        // The cast keeps a byte of 0x80 or above from sign-extending where char is signed, which
        // would flip the upper 56 bits as well.
        value ^= static_cast<unsigned char>(c);
        value *= 0x100000001b3ULL;
    }
    return value;
}

void ReadingSet::seal() {
    std::sort(hashes_.begin(), hashes_.end());
    hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
    hashes_.shrink_to_fit();
    slots_.assign((std::size_t{1} << kSlotBits) / 64, 0);
    for (const std::uint64_t h : hashes_) {
        // The shift by 41 leaves a slot from 0 to 8388607, so slot / 64 stays within the 131072
        // words assigned above.
        const std::uint64_t slot = h >> (64 - kSlotBits);
        slots_[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }
}

bool ReadingSet::mayHold(std::string_view reading) const {
    const std::uint64_t h = hash(reading);
    const std::uint64_t slot = h >> (64 - kSlotBits);
    // Before seal() the table is empty and every reading is answered as absent, even one already
    // added.
    if (slots_.empty() || (slots_[slot / 64] & (std::uint64_t{1} << (slot % 64))) == 0) return false;
    return std::binary_search(hashes_.begin(), hashes_.end(), h);
}

}  // namespace orvane::engine
