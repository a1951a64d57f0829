// Which readings a store holds, for skipping lookups that cannot find anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane::engine {

// The 64-bit FNV-1a hashes of every reading, sorted. No false negatives; a
// false positive (two readings sharing a hash) only costs the lookup it would
// have run anyway, so answers never change. The decoder keeps one of every
// reading the lexicon and vocabulary hold (about 206 000), and for
// error-tolerant spans one of the readings they can find (about 76 000) and
// one each of those readings' fronts and backs (about 230 000 and 210 000);
// span matching asks about edited strings, almost none of them readings.
// The initials index keeps one of its keys (about 84 000). About 8 bytes per
// distinct string plus 512 KB.
class ReadingSet {
public:
    void add(std::string_view reading) { hashes_.push_back(hash(reading)); }
    // Sorts, drops duplicates and builds the lookup tables; call once after
    // the last add.
    void seal();

    bool mayHold(std::string_view reading) const;
    std::size_t size() const { return hashes_.size(); }

private:
    static std::uint64_t hash(std::string_view reading);
    static void sortHashes(std::vector<std::uint64_t>& hashes);

    // A search over the whole list would miss the cache at nearly every step.
    // A bit per low-bits value of the hashes (256 KB) turns most strings away
    // at once; for the rest the top bits narrow the list to a handful.
    static constexpr int kPresenceBits = 21;
    static constexpr int kBucketBits = 16;
    static std::size_t presenceOf(std::uint64_t hash) {
        return static_cast<std::size_t>(hash & ((std::uint64_t{1} << kPresenceBits) - 1));
    }
    static std::size_t bucketOf(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - kBucketBits)); }

    std::vector<std::uint64_t> hashes_;        // sorted and unique once sealed
    std::vector<std::uint64_t> presence_;      // bit presenceOf(hash) set for every hash
    std::vector<std::uint32_t> bucketStarts_;  // per bucket, its first hash's index; one more for the end
};

}  // namespace orvane::engine
