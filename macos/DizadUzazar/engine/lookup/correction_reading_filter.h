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
    // One edited span asks about 600 strings per keystroke: a search over
    // the whole list would miss the cache at nearly every step, so the top
    // bits of a hash first narrow it to a handful.
    static constexpr int kBucketBits = 16;
    static std::size_t bucketOf(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - kBucketBits)); }

    std::vector<std::uint64_t> hashes_;        // sorted, unique
    std::vector<std::uint32_t> bucketStarts_;  // per bucket, its first hash's index; one more for the end
};

}  // namespace orvane::engine
