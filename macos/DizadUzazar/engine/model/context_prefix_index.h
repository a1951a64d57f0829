// A count table with its records grouped by prefix.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/model/context_model_table.h"

namespace orvane::engine {

// A bigram or trigram table plus, for every prefix of its keys (the key
// with its last character dropped), the sum of that prefix's counts and,
// when the records are sorted, the run of records that carry it. Scoring a
// character asks for a count and its prefix's total together: one probe here
// and a search over a run of a few records, where searching the whole table
// missed the cache at nearly every step. Immutable once built.
//
// Built once per model file and kept in the derived cache: bytes() are the
// shift (4), the sorted-table flag (4), the slot count (8), then the slots
// (24 bytes each: prefix 8, total as a double 8, first 4, end 4).
class ContextPrefixIndex {
public:
    ContextPrefixIndex() = default;
    explicit ContextPrefixIndex(ContextModelTable table);
    // Copies own their slots (a view's copy keeps sharing the mapping).
    ContextPrefixIndex(const ContextPrefixIndex& other) { *this = other; }
    ContextPrefixIndex& operator=(const ContextPrefixIndex& other);
    ContextPrefixIndex(ContextPrefixIndex&&) noexcept = default;
    ContextPrefixIndex& operator=(ContextPrefixIndex&&) noexcept = default;

    std::string bytes() const;
    // The index of `table` read from `bytes` in place (`owner` keeps them
    // alive); none when they are not laid out as bytes() lays them out or
    // a record run lies outside the table.
    static std::optional<ContextPrefixIndex> view(ContextModelTable table, std::span<const std::byte> bytes,
                                                  std::shared_ptr<const void> owner);

    struct Counts {
        double count = 0;  // the key's own count, as the table's search finds it
        double total = 0;  // the sum over every record that shares the key's prefix
    };
    Counts countAndTotal(std::uint64_t key) const;
    const ContextModelTable& table() const { return table_; }

private:
    // Prefixes are keys shifted right by a scalar's bits, so none is this.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    struct Slot {
        std::uint64_t prefix = kEmpty;
        double total = 0;
        std::uint32_t first = 0;  // the prefix's records are [first, end) when ranged_
        std::uint32_t end = 0;
    };

    std::size_t slotOf(std::uint64_t prefix) const;
    const Slot* find(std::uint64_t prefix) const;

    ContextModelTable table_;
    std::span<const Slot> slots_;  // ownSlots_ or a mapping owner_ keeps
    std::vector<Slot> ownSlots_;
    std::shared_ptr<const void> owner_;
    int shift_ = 64;
    // Only a table sorted in unsigned order keeps each prefix's records
    // adjacent; any other table is searched whole, as before.
    bool ranged_ = false;
};

}  // namespace orvane::engine
