// A compact membership test for the readings error-tolerant spans can find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane::engine {

// Hashes of every reading of a word of two or more characters and weight 100
// or more: the only rows span matching asks for. About 200 000 readings fit
// in 1.6 MB, and one edited span asks about 600 strings, almost none of which
// are readings; testing them here first leaves SQLite a handful instead of
// 600 key searches. A hash collision only lets a string through to the
// query, which answers for it as before, so answers never change.
class CorrectionReadingFilter {
public:
    explicit CorrectionReadingFilter(std::vector<std::uint64_t> hashes);

    bool mayHold(std::string_view reading) const;

    static std::uint64_t hashOf(std::string_view reading);

private:
    // Typing one letter asks about some 4000 edited strings: a search over
    // the whole list would miss the cache at nearly every step. A bit per
    // low-bits value of the hashes (256 KB) turns most strings away at once;
    // for the rest the top bits narrow the list to a handful.
    static constexpr int kPresenceBits = 21;
    static constexpr int kBucketBits = 16;
    static std::size_t presenceOf(std::uint64_t hash) {
        return static_cast<std::size_t>(hash & ((std::uint64_t{1} << kPresenceBits) - 1));
    }
    static std::size_t bucketOf(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - kBucketBits)); }

    std::vector<std::uint64_t> hashes_;        // sorted, unique
    std::vector<std::uint64_t> presence_;      // bit presenceOf(hash) set for every hash
    std::vector<std::uint32_t> bucketStarts_;  // per bucket, its first hash's index; one more for the end
};

}  // namespace orvane::engine
