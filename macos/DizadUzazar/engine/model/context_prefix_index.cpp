// Prefix totals and record runs, open-addressed in one array.
#include "macos/DizadUzazar/engine/model/context_prefix_index.h"

#include <limits>

#include "macos/DizadUzazar/engine/model/context_model_keys.h"

namespace orvane::engine {

// Keys are sorted, so equal prefixes are adjacent: counting the changes from
// one record to the next bounds the number of prefixes without a map.
ContextPrefixIndex::ContextPrefixIndex(ContextModelTable table) : table_(std::move(table)) {
    const std::size_t records = table_.recordCount();
    ranged_ = table_.isSortedIn(KeyOrder::unsignedKeys) && records <= std::numeric_limits<std::uint32_t>::max();
    std::size_t prefixes = 0;
    for (std::size_t record = 0; record < records; ++record) {
        prefixes += record == 0 || (table_.keyAt(record) >> kScalarBits) != (table_.keyAt(record - 1) >> kScalarBits);
    }
    if (prefixes == 0) return;
    // At most two thirds full: a probe that misses walks a few slots, most
    // often inside one cache line, and the trigram index stays near 24 MB.
    std::size_t slots = 2;
    int bits = 1;
    while (2 * slots < 3 * prefixes) slots *= 2, ++bits;
    shift_ = 64 - bits;
    slots_.assign(slots, Slot{});
    // Adding into the prefix's slot keeps an unsorted table's totals right.
    for (std::size_t record = 0; record < records; ++record) {
        const std::uint64_t prefix = table_.keyAt(record) >> kScalarBits;
        std::size_t at = slotOf(prefix);
        while (slots_[at].prefix != kEmpty && slots_[at].prefix != prefix) at = (at + 1) & (slots - 1);
        Slot& slot = slots_[at];
        if (slot.prefix == kEmpty) {
            slot.prefix = prefix;
            slot.first = static_cast<std::uint32_t>(record);
        }
        slot.total += table_.countAt(record);
        slot.end = static_cast<std::uint32_t>(record + 1);
    }
}

std::size_t ContextPrefixIndex::slotOf(std::uint64_t prefix) const {
    return static_cast<std::size_t>((prefix * 0x9E3779B97F4A7C15ULL) >> shift_);
}

const ContextPrefixIndex::Slot* ContextPrefixIndex::find(std::uint64_t prefix) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slotOf(prefix);; at = (at + 1) & mask) {
        if (slots_[at].prefix == prefix) return &slots_[at];
        if (slots_[at].prefix == kEmpty) return nullptr;
    }
}

ContextPrefixIndex::Counts ContextPrefixIndex::countAndTotal(std::uint64_t key) const {
    const Slot* slot = find(key >> kScalarBits);
    if (!ranged_) return {table_.count(key, KeyOrder::unsignedKeys), slot ? slot->total : 0};
    // A sorted table with no record under the prefix has none for the key.
    if (slot == nullptr) return {};
    return {table_.countWithin(key, KeyOrder::unsignedKeys, slot->first, slot->end), slot->total};
}

}  // namespace orvane::engine
