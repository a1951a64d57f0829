// Sorted hashes of the readings span matching can find.
#include "macos/DizadUzazar/engine/lookup/correction_reading_filter.h"

#include <algorithm>

namespace orvane::engine {

// Sorts and dedupes the reading hashes, then builds two indexes over them: a bit table on the low
// 21 bits and bucket starts on the top 16. A query hashes its string, tests one bit, and only if
// that is set binary-searches a single bucket. The hashes given must therefore come from hashOf,
// or the readings behind them are missed.
CorrectionReadingFilter::CorrectionReadingFilter(std::vector<std::uint64_t> hashes) : hashes_(std::move(hashes)) {
    std::sort(hashes_.begin(), hashes_.end());
    hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
    presence_.assign((std::size_t{1} << kPresenceBits) / 64, 0);
    for (const std::uint64_t hash : hashes_) presence_[presenceOf(hash) / 64] |= std::uint64_t{1} << (presenceOf(hash) % 64);
    constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
    bucketStarts_.assign(kBuckets + 1, 0);
    std::size_t next = 0;
    // The extra pass at bucket 65536 carries next to the end of the list, so mayHold can read
    // bucket + 1 even for the top bucket. An empty bucket gets the same start as the one after it.
    for (std::size_t bucket = 0; bucket <= kBuckets; ++bucket) {
        while (next < hashes_.size() && bucketOf(hashes_[next]) < bucket) ++next;
        bucketStarts_[bucket] = static_cast<std::uint32_t>(next);
    }
}

bool CorrectionReadingFilter::mayHold(std::string_view reading) const {
    const std::uint64_t hash = hashOf(reading);
    if ((presence_[presenceOf(hash) / 64] >> (presenceOf(hash) % 64) & 1) == 0) return false;
    const std::size_t bucket = bucketOf(hash);
    const auto first = hashes_.begin() + bucketStarts_[bucket];
    const auto last = hashes_.begin() + bucketStarts_[bucket + 1];
    return std::binary_search(first, last, hash);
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
