// Which readings a store holds, for skipping lookups that cannot find anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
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
//
// A sealed set can be kept in a derived cache file and read back in place:
// its bytes are the hash count (8), the sorted hashes (8 each), the presence
// bits (kPresenceWords words of 8) and the bucket starts (4 each, padded to 8).
class ReadingSet {
public:
    ReadingSet() = default;
    // Copies own their tables (a view's copy keeps sharing the mapping).
    ReadingSet(const ReadingSet& other) { *this = other; }
    ReadingSet& operator=(const ReadingSet& other);
    ReadingSet(ReadingSet&&) noexcept = default;
    ReadingSet& operator=(ReadingSet&&) noexcept = default;

    void add(std::string_view reading) { added_.push_back(hash(reading)); }
    // Sorts, drops duplicates and builds the lookup tables; call once after
    // the last add. A set read back from bytes takes the added readings in.
    void seal();

    bool mayHold(std::string_view reading) const;
    std::size_t size() const { return hashes_.size(); }

    // The sealed set's bytes (format above).
    std::string bytes() const;
    // A sealed set reading `bytes` in place; `owner` keeps them alive. None
    // when they are not laid out as bytes() lays them out.
    static std::optional<ReadingSet> view(std::span<const std::byte> bytes, std::shared_ptr<const void> owner);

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

    static constexpr std::size_t kPresenceWords = (std::size_t{1} << kPresenceBits) / 64;
    static constexpr std::size_t kBucketStarts = (std::size_t{1} << kBucketBits) + 1;

    // Points the spans at the owned vectors.
    void pointAtOwnTables();

    std::vector<std::uint64_t> added_;  // hashes not sealed in yet
    // The sealed tables, in the vectors below or in a mapping `owner_` keeps.
    std::span<const std::uint64_t> hashes_;        // sorted and unique
    std::span<const std::uint64_t> presence_;      // bit presenceOf(hash) set for every hash
    std::span<const std::uint32_t> bucketStarts_;  // per bucket, its first hash's index; one more for the end
    std::vector<std::uint64_t> ownHashes_;
    std::vector<std::uint64_t> ownPresence_;
    std::vector<std::uint32_t> ownBucketStarts_;
    std::shared_ptr<const void> owner_;
};

}  // namespace orvane::engine
