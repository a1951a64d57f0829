// Sorted hashes of the readings span matching can find.
#include "macos/DizadUzazar/engine/lookup/correction_reading_filter.h"

#include <algorithm>

namespace orvane::engine {

CorrectionReadingFilter::CorrectionReadingFilter(std::vector<std::uint64_t> hashes) : hashes_(std::move(hashes)) {
    std::sort(hashes_.begin(), hashes_.end());
    hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
}

bool CorrectionReadingFilter::mayHold(std::string_view reading) const {
    return std::binary_search(hashes_.begin(), hashes_.end(), hashOf(reading));
}

std::uint64_t CorrectionReadingFilter::hashOf(std::string_view reading) {
    // FNV-1a: fixed across runs and platforms, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : reading) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace orvane::engine
