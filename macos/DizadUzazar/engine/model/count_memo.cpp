// A direct-mapped memo of n-gram counts.
#include "macos/DizadUzazar/engine/model/count_memo.h"

namespace orvane::engine {

// Keeps counts in one flat array with a block for each table, where a key's hash picks its only
// slot, so a colliding store overwrites.
std::size_t CountMemo::slotOf(Table table, std::uint64_t key) {
    const auto block = static_cast<std::size_t>(table) << kSlotBits;
    return block + static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
}

const ContextPrefixIndex::Counts* CountMemo::find(Table table, std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[slotOf(table, key)];
    return slot.held && slot.key == key ? &slot.counts : nullptr;
}

void CountMemo::store(Table table, std::uint64_t key, ContextPrefixIndex::Counts counts) {
    // Sized here to 3 << 12 = 12288 unheld slots, again after each clear().
    if (slots_.empty()) slots_.resize(kTables << kSlotBits);
    slots_[slotOf(table, key)] = Slot{key, true, counts};
}

}  // namespace orvane::engine
