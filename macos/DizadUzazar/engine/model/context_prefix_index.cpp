// Prefix totals and record runs, open-addressed in one array.
#include "macos/DizadUzazar/engine/model/context_prefix_index.h"

#include <cstring>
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
    ownSlots_.assign(slots, Slot{});
    // Adding into the prefix's slot keeps an unsorted table's totals right.
    for (std::size_t record = 0; record < records; ++record) {
        const std::uint64_t prefix = table_.keyAt(record) >> kScalarBits;
        std::size_t at = slotOf(prefix);
        while (ownSlots_[at].prefix != kEmpty && ownSlots_[at].prefix != prefix) at = (at + 1) & (slots - 1);
        Slot& slot = ownSlots_[at];
        if (slot.prefix == kEmpty) {
            slot.prefix = prefix;
            slot.first = static_cast<std::uint32_t>(record);
        }
        slot.total += table_.countAt(record);
        slot.end = static_cast<std::uint32_t>(record + 1);
    }
    slots_ = ownSlots_;
}

ContextPrefixIndex& ContextPrefixIndex::operator=(const ContextPrefixIndex& other) {
    if (this == &other) return *this;
    table_ = other.table_;
    ownSlots_.assign(other.slots_.begin(), other.slots_.end());
    slots_ = ownSlots_;
    owner_.reset();
    shift_ = other.shift_;
    ranged_ = other.ranged_;
    return *this;
}

std::string ContextPrefixIndex::bytes() const {
    static_assert(sizeof(Slot) == 24);
    std::string out;
    const std::int32_t shift = shift_;
    const std::int32_t ranged = ranged_ ? 1 : 0;
    const std::uint64_t count = slots_.size();
    out.append(reinterpret_cast<const char*>(&shift), sizeof shift);
    out.append(reinterpret_cast<const char*>(&ranged), sizeof ranged);
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    if (!slots_.empty()) out.append(reinterpret_cast<const char*>(slots_.data()), slots_.size_bytes());
    return out;
}

std::optional<ContextPrefixIndex> ContextPrefixIndex::view(ContextModelTable table, std::span<const std::byte> bytes,
                                                           std::shared_ptr<const void> owner) {
    constexpr std::size_t kHeader = 16;
    if (bytes.size() < kHeader || reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(Slot) != 0) {
        return std::nullopt;
    }
    std::int32_t shift = 0;
    std::int32_t ranged = 0;
    std::uint64_t count = 0;
    std::memcpy(&shift, bytes.data(), sizeof shift);
    std::memcpy(&ranged, bytes.data() + 4, sizeof ranged);
    std::memcpy(&count, bytes.data() + 8, sizeof count);
    if (count != (bytes.size() - kHeader) / sizeof(Slot) || (bytes.size() - kHeader) % sizeof(Slot) != 0) {
        return std::nullopt;
    }
    // The probe walks slots modulo a power of two chosen by the shift.
    const bool empty = count == 0 && shift == 64;
    const bool sized = count >= 2 && (count & (count - 1)) == 0 && shift >= 1 && shift < 64 &&
                       (std::uint64_t{1} << (64 - shift)) == count;
    if ((!empty && !sized) || (ranged != 0 && ranged != 1)) return std::nullopt;
    ContextPrefixIndex index;
    index.table_ = std::move(table);
    index.slots_ = {reinterpret_cast<const Slot*>(bytes.data() + kHeader), static_cast<std::size_t>(count)};
    index.shift_ = shift;
    index.ranged_ = ranged == 1;
    // The cache file's checksum and source digest vouch for the slots; a
    // run is still bounded by the table at every lookup.
    index.owner_ = std::move(owner);
    return index;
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
    if (slot->first > slot->end || slot->end > table_.recordCount()) {
        return {table_.count(key, KeyOrder::unsignedKeys), slot->total};
    }
    return {table_.countWithin(key, KeyOrder::unsignedKeys, slot->first, slot->end), slot->total};
}

}  // namespace orvane::engine
