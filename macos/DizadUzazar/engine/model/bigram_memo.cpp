// A direct-mapped memo of bigram counts.
#include "macos/DizadUzazar/engine/model/bigram_memo.h"

namespace orvane::engine {

// Stored counts sit in 4096 slots, picked by the top 12 bits of the multiplied key. A find
// compares the whole key, so two keys sharing a slot cost a repeated lookup, never a wrong count.
std::size_t BigramMemo::slotOf(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
}

const ContextPrefixIndex::Counts* BigramMemo::find(std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[slotOf(key)];
    return slot.key == key ? &slot.counts : nullptr;
}

void BigramMemo::store(std::uint64_t key, ContextPrefixIndex::Counts counts) {
    if (slots_.empty()) slots_.resize(std::size_t{1} << kSlotBits);
    slots_[slotOf(key)] = Slot{key, counts};
}

}  // namespace orvane::engine
