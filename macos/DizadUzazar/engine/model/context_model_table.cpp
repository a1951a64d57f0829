// Binary search over the fixed-size records of a count table.
#include "macos/DizadUzazar/engine/model/context_model_table.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

namespace orvane::engine {
namespace {

// Looks up counts in sorted big-endian records, reading each key straight from the buffer.
// Building a table sets its byte view first and its slices second, either by walking the records
// or from saved slice bytes that are compared with them. A lookup narrows the key to a record
// range through the slices, then bisects that range; where the slices do not apply, the range is
// the whole table.
std::uint64_t byteSwap(std::uint64_t value) { return __builtin_bswap64(value); }
std::uint32_t byteSwap(std::uint32_t value) { return __builtin_bswap32(value); }

// Keys as unsigned numbers that sort in `order`: flipping the sign bit maps
// two's-complement order onto unsigned order.
std::uint64_t ordered(std::uint64_t key, KeyOrder order) {
    // As signed keys, -1 becomes 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000, so -1 still
    // sorts below 0.
    return order == KeyOrder::signedKeys ? key ^ (std::uint64_t{1} << 63) : key;
}

}  // namespace

std::uint64_t readBigEndian(std::span<const std::byte> bytes, std::size_t offset, std::size_t size) {
    assert(offset + size <= bytes.size() && size <= 8);
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < size; ++k) {
        // The bytes 00 00 01 02 give 0x0102, which is 258; with more than 8 bytes the leading ones
        // would be shifted out.
        value = (value << 8) | std::to_integer<std::uint64_t>(bytes[offset + k]);
    }
    return value;
}

ContextModelTable ContextModelTable::fromBytes(std::string bytes) {
    // The string moves to its final place before the view is taken: a short string can hold its
    // characters inside the object, so a view of the parameter would dangle.
    auto owner = std::make_shared<const std::string>(std::move(bytes));
    const std::span<const std::byte> view(reinterpret_cast<const std::byte*>(owner->data()), owner->size());
    return fromOwnedBytes(std::move(owner), view);
}

ContextModelTable ContextModelTable::fromOwnedBytes(std::shared_ptr<const void> owner,
                                                    std::span<const std::byte> bytes) {
    ContextModelTable table;
    table.owner_ = std::move(owner);
    table.bytes_ = bytes;
    // The walk reads through recordCount and keyAt, so bytes_ must be set by now.
    table.slices_ = sliced(table);
    return table;
}

std::string ContextModelTable::sliceBytes() const {
    const Slices empty;
    // A default-constructed table has no slices and is written as the bare 40-byte header.
    const Slices& slices = slices_ ? *slices_ : empty;
    std::string out;
    // Values go out in the machine's own byte order, unlike the model file; the reader's fixed
    // offsets rely on this sequence and these widths.
    const auto append = [&out](const auto& value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
    append(slices.lowest);
    append(slices.highest);
    append(static_cast<std::int32_t>(slices.shift));
    append(static_cast<std::uint32_t>(slices.order == KeyOrder::signedKeys ? 1 : 0));
    append(static_cast<std::uint32_t>(slices.sortedUnsigned ? 1 : 0));
    append(static_cast<std::uint32_t>(slices.sortedSigned ? 1 : 0));
    append(static_cast<std::uint64_t>(slices.firsts.size()));
    if (!slices.firsts.empty()) {
        out.append(reinterpret_cast<const char*>(slices.firsts.data()), slices.firsts.size() * sizeof(std::uint32_t));
    }
    return out;
}

std::optional<ContextModelTable> ContextModelTable::fromOwnedBytes(std::shared_ptr<const void> owner,
                                                                   std::span<const std::byte> bytes,
                                                                   std::span<const std::byte> sliceBytes) {
    constexpr std::size_t kHeader = 40;
    if (sliceBytes.size() < kHeader) return std::nullopt;
    // The argument only picks the type to read; memcpy makes no demand on the alignment of the
    // slice bytes.
    const auto read = [&sliceBytes](std::size_t offset, auto value) {
        std::memcpy(&value, sliceBytes.data() + offset, sizeof value);
        return value;
    };
    auto slices = std::make_shared<Slices>();
    slices->lowest = read(0, std::uint64_t{});
    slices->highest = read(8, std::uint64_t{});
    slices->shift = read(16, std::int32_t{});
    const auto order = read(20, std::uint32_t{});
    const auto sortedUnsigned = read(24, std::uint32_t{});
    const auto sortedSigned = read(28, std::uint32_t{});
    const auto count = read(32, std::uint64_t{});
    // Shifting a 64-bit value by 64 or more is undefined, hence the limit of 63. The count must
    // match the bytes present before it sizes the vector below.
    if (order > 1 || sortedUnsigned > 1 || sortedSigned > 1 || slices->shift < 0 || slices->shift > 63 ||
        count != (sliceBytes.size() - kHeader) / sizeof(std::uint32_t) ||
        (sliceBytes.size() - kHeader) % sizeof(std::uint32_t) != 0) {
        return std::nullopt;
    }
    slices->order = order == 1 ? KeyOrder::signedKeys : KeyOrder::unsignedKeys;
    slices->sortedUnsigned = sortedUnsigned == 1;
    slices->sortedSigned = sortedSigned == 1;
    slices->firsts.resize(count);
    if (count > 0) std::memcpy(slices->firsts.data(), sliceBytes.data() + kHeader, count * sizeof(std::uint32_t));

    ContextModelTable table;
    table.owner_ = std::move(owner);
    table.bytes_ = bytes;
    // They must be this table's: its first and last keys, and runs that stay
    // inside its records in order (the search reads the records they name).
    const std::size_t records = table.recordCount();
    if (records > 0 && (ordered(table.keyAt(0), slices->order) != slices->lowest ||
                        ordered(table.keyAt(records - 1), slices->order) != slices->highest)) {
        return std::nullopt;
    }
    if (records == 0 && (count != 0 || slices->lowest != 0 || slices->highest != 0)) return std::nullopt;
    // A search reads the firsts of a key's slice and the next one.
    if (!slices->firsts.empty() &&
        (slices->lowest > slices->highest ||
         slices->firsts.size() != ((slices->highest - slices->lowest) >> slices->shift) + 2)) {
        return std::nullopt;
    }
    std::uint32_t before = 0;
    for (const std::uint32_t first : slices->firsts) {
        // Equal neighbours are fine, since a slice without records starts where the next one does.
        if (first < before || first > records) return std::nullopt;
        before = first;
    }
    table.slices_ = std::move(slices);
    return table;
}

// One pass over the records checks both orders and slices the records for
// the order they can be sorted in: only a table sorted signed and not
// unsigned ends with a key below its first as unsigned numbers.
std::shared_ptr<const ContextModelTable::Slices> ContextModelTable::sliced(const ContextModelTable& table) {
    auto slices = std::make_shared<Slices>();
    const std::size_t records = table.recordCount();
    // An empty table keeps the defaults: sorted in both orders, with no slices.
    if (records == 0) return slices;
    const std::uint64_t first = table.keyAt(0);
    const std::uint64_t last = table.keyAt(records - 1);
    // First key 0xFFFFFFFFFFFFFFFF and last key 1 select signed order, where they stand for -1 and
    // 1.
    slices->order = first <= last ? KeyOrder::unsignedKeys : KeyOrder::signedKeys;
    slices->lowest = ordered(first, slices->order);
    slices->highest = ordered(last, slices->order);
    // The firsts are 32-bit record numbers, so a larger table goes without slices.
    const bool sliceable = slices->lowest <= slices->highest && records <= std::numeric_limits<std::uint32_t>::max();
    std::size_t used = 0;
    if (sliceable) {
        // Count becomes the smallest power of two that leaves at most 8 records per slice on
        // average. For 100 records it is 16; keys from 100 to 1000 span 900, and shift 6 is the
        // first to bring that below 16.
        std::size_t count = 1;
        while (count * kRecordsPerSlice < records) count *= 2;
        const std::uint64_t span = slices->highest - slices->lowest;
        while (slices->shift < 63 && (span >> slices->shift) >= count) ++slices->shift;
        used = static_cast<std::size_t>(span >> slices->shift) + 1;
        // The extra entry takes the record count, which gives the last slice an end.
        slices->firsts.reserve(used + 1);
    }

    // Starting from the first key makes record 0 compare with itself and clear neither flag.
    std::uint64_t before = first;
    for (std::size_t record = 0; record < records; ++record) {
        const std::uint64_t key = table.keyAt(record);
        if (key < before) slices->sortedUnsigned = false;
        if (static_cast<std::int64_t>(key) < static_cast<std::int64_t>(before)) slices->sortedSigned = false;
        before = key;
        // Without slices the walk still goes on, because the two sorted flags need every record.
        if (!sliceable) continue;
        // An unsorted key may lie outside the first and last: clamped, it
        // cannot write out of bounds, and the slices are dropped below.
        const std::uint64_t at = std::clamp(ordered(key, slices->order), slices->lowest, slices->highest);
        // If record 7 jumps from slice 2 to slice 5, entries 3, 4 and 5 all become 7, which leaves
        // slices 3 and 4 as empty ranges.
        const std::uint64_t slice = (at - slices->lowest) >> slices->shift;
        while (slices->firsts.size() <= slice) slices->firsts.push_back(static_cast<std::uint32_t>(record));
    }
    const bool sorted = slices->order == KeyOrder::signedKeys ? slices->sortedSigned : slices->sortedUnsigned;
    if (!sliceable || !sorted) {
        // Empty firsts make searchRange return the whole table.
        slices->firsts.clear();
        return slices;
    }
    while (slices->firsts.size() <= used) slices->firsts.push_back(static_cast<std::uint32_t>(records));
    return slices;
}

bool ContextModelTable::isSortedIn(KeyOrder order) const {
    return slices_ && (order == KeyOrder::signedKeys ? slices_->sortedSigned : slices_->sortedUnsigned);
}

std::pair<std::size_t, std::size_t> ContextModelTable::searchRange(std::uint64_t key, KeyOrder order) const {
    const std::size_t records = recordCount();
    if (!isSortedIn(order)) return {0, records};
    // When all keys share their top bit, a table can be sorted in both orders, yet slices exist
    // for just one; a search in the other order takes all records.
    if (slices_->firsts.empty() || order != slices_->order) return {0, records};
    // Outside the records' keys: the first record not below the key is the
    // first or none, and neither holds it.
    const std::uint64_t at = ordered(key, order);
    if (at < slices_->lowest) return {0, 0};
    if (at > slices_->highest) return {records, records};
    const auto slice = static_cast<std::size_t>((at - slices_->lowest) >> slices_->shift);
    // With lowest 100 and shift 6, key 500 falls in slice 6, which covers keys 484 to 547.
    return {slices_->firsts[slice], slices_->firsts[slice + 1]};
}

std::size_t ContextModelTable::recordCount() const {
    // Checked first because the unsigned subtraction below would wrap. The division drops a
    // partial record: 39 bytes hold 2 records.
    if (bytes_.size() < kContextModelHeaderSize) return 0;
    return (bytes_.size() - kContextModelHeaderSize) / kContextModelRecordSize;
}

// The binary search reads a key per step; whole-word loads and one byte swap
// keep that off the profile.
std::uint64_t ContextModelTable::keyAt(std::size_t record) const {
    const std::size_t offset = kContextModelHeaderSize + record * kContextModelRecordSize;
    assert(offset + 8 <= bytes_.size());
    std::uint64_t value;
    // Record 2 starts at byte 34, so keys are not aligned for a direct 64-bit load.
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = byteSwap(value);
    return value;
}

std::uint32_t ContextModelTable::countAt(std::size_t record) const {
    // The count follows the 8-byte key: for record 2 it is at byte 42.
    const std::size_t offset = kContextModelHeaderSize + record * kContextModelRecordSize + 8;
    assert(offset + 4 <= bytes_.size());
    std::uint32_t value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = byteSwap(value);
    return value;
}

double ContextModelTable::count(std::uint64_t key, KeyOrder order) const {
    const auto [first, end] = searchRange(key, order);
    return countWithin(key, order, first, end);
}

double ContextModelTable::countWithin(std::uint64_t key, KeyOrder order, std::size_t first, std::size_t end) const {
    // Compares raw keys by signed or unsigned value, which ranks them just as the flipped keys in
    // the slices do.
    const auto less = [order](std::uint64_t a, std::uint64_t b) {
        return order == KeyOrder::signedKeys ? static_cast<std::int64_t>(a) < static_cast<std::int64_t>(b)
                                             : a < b;
    };
    std::size_t low = first;
    std::size_t high = end;
    while (low < high) {
        // Middle stays below high, so each step shrinks the range and the loop ends.
        const std::size_t middle = low + (high - low) / 2;
        if (less(keyAt(middle), key)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // Low may stop at end, which can be the record count, so the bound comes before the read.
    // Where end is a later slice's first record, its key differs and the result is 0. A 32-bit
    // count fits a double exactly.
    if (low < recordCount() && keyAt(low) == key) return static_cast<double>(countAt(low));
    return 0;
}

}  // namespace orvane::engine
