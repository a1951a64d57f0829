// Which readings the lexicon and the vocabulary hold, for skipping lookups
// that cannot find anything.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane::engine {

// The 64-bit FNV-1a hashes of every reading, sorted, behind a one-bit-per-
// slot table of their top bits that turns most absent readings away with a
// single memory read. No false negatives; a false positive (two readings
// sharing a hash) only costs the lookup it would have run anyway. About 8
// bytes per distinct reading plus 1 MiB.
class ReadingSet {
public:
    void add(std::string_view reading) { hashes_.push_back(hash(reading)); }
    // Sorts and drops duplicates; call once after the last add.
    void seal();

    bool mayHold(std::string_view reading) const;
    std::size_t size() const { return hashes_.size(); }

private:
    static std::uint64_t hash(std::string_view reading);

    static constexpr int kSlotBits = 23;

    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint64_t> slots_;  // bit h >> (64 - kSlotBits) set for every hash h
};

}  // namespace orvane::engine
