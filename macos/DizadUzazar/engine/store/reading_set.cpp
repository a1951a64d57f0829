// Sorted reading hashes behind a presence bitset and a bucket index.
#include "macos/DizadUzazar/engine/store/reading_set.h"

#include <algorithm>
#include <array>

#include "macos/DizadUzazar/engine/text/fnv1a.h"

namespace orvane::engine {

std::uint64_t ReadingSet::hash(std::string_view reading) { return fnv1a(reading); }

// Least significant byte first, a byte per pass: the sets are built at
// preparation from up to 700 000 hashes each, where a comparison sort took
// most of their time.
void ReadingSet::sortHashes(std::vector<std::uint64_t>& hashes) {
    std::vector<std::uint64_t> sorted(hashes.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 257> starts{};
        for (const std::uint64_t h : hashes) ++starts[((h >> shift) & 0xff) + 1];
        for (std::size_t byte = 0; byte < 256; ++byte) starts[byte + 1] += starts[byte];
        for (const std::uint64_t h : hashes) sorted[starts[(h >> shift) & 0xff]++] = h;
        hashes.swap(sorted);
    }
}

void ReadingSet::seal() {
    sortHashes(hashes_);
    hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
    hashes_.shrink_to_fit();
    presence_.assign((std::size_t{1} << kPresenceBits) / 64, 0);
    for (const std::uint64_t h : hashes_) presence_[presenceOf(h) / 64] |= std::uint64_t{1} << (presenceOf(h) % 64);
    constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
    bucketStarts_.assign(kBuckets + 1, 0);
    std::size_t next = 0;
    for (std::size_t bucket = 0; bucket <= kBuckets; ++bucket) {
        while (next < hashes_.size() && bucketOf(hashes_[next]) < bucket) ++next;
        bucketStarts_[bucket] = static_cast<std::uint32_t>(next);
    }
}

bool ReadingSet::mayHold(std::string_view reading) const {
    if (presence_.empty()) return false;  // not sealed: holds nothing yet
    const std::uint64_t h = hash(reading);
    if ((presence_[presenceOf(h) / 64] >> (presenceOf(h) % 64) & 1) == 0) return false;
    const auto first = hashes_.begin() + bucketStarts_[bucketOf(h)];
    const auto last = hashes_.begin() + bucketStarts_[bucketOf(h) + 1];
    return std::binary_search(first, last, h);
}

}  // namespace orvane::engine
