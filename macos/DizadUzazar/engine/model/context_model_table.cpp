// Binary search over the fixed-size records of a count table.
#include "macos/DizadUzazar/engine/model/context_model_table.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace orvane::engine {
namespace {

std::uint64_t byteSwap(std::uint64_t value) { return __builtin_bswap64(value); }
std::uint32_t byteSwap(std::uint32_t value) { return __builtin_bswap32(value); }

}  // namespace

std::uint64_t readBigEndian(std::span<const std::byte> bytes, std::size_t offset, std::size_t size) {
    assert(offset + size <= bytes.size() && size <= 8);
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < size; ++k) {
        value = (value << 8) | std::to_integer<std::uint64_t>(bytes[offset + k]);
    }
    return value;
}

ContextModelTable ContextModelTable::fromBytes(std::string bytes) {
    auto owner = std::make_shared<const std::string>(std::move(bytes));
    const std::span<const std::byte> view(reinterpret_cast<const std::byte*>(owner->data()), owner->size());
    return fromOwnedBytes(std::move(owner), view);
}

ContextModelTable ContextModelTable::fromOwnedBytes(std::shared_ptr<const void> owner,
                                                    std::span<const std::byte> bytes) {
    ContextModelTable table;
    table.owner_ = std::move(owner);
    table.bytes_ = bytes;
    table.samples_ = sampled(table);
    return table;
}

std::shared_ptr<const ContextModelTable::Samples> ContextModelTable::sampled(const ContextModelTable& table) {
    auto samples = std::make_shared<Samples>();
    const std::size_t records = table.recordCount();
    samples->keys.reserve(records / kSampleStride + 1);
    for (std::size_t record = 0; record < records; ++record) {
        const std::uint64_t key = table.keyAt(record);
        if (record % kSampleStride == 0) samples->keys.push_back(key);
        if (record == 0) continue;
        const std::uint64_t before = table.keyAt(record - 1);
        if (key < before) samples->sortedUnsigned = false;
        if (static_cast<std::int64_t>(key) < static_cast<std::int64_t>(before)) samples->sortedSigned = false;
    }
    return samples;
}

bool ContextModelTable::isSortedIn(KeyOrder order) const {
    return samples_ && (order == KeyOrder::signedKeys ? samples_->sortedSigned : samples_->sortedUnsigned);
}

std::pair<std::size_t, std::size_t> ContextModelTable::searchRange(std::uint64_t key, KeyOrder order) const {
    const std::size_t records = recordCount();
    if (!isSortedIn(order)) return {0, records};
    const std::vector<std::uint64_t>& keys = samples_->keys;
    // The first sample not below the key: the records before the one before
    // it are all below the key, and the record it samples is not.
    const auto first = order == KeyOrder::signedKeys
                           ? std::partition_point(keys.begin(), keys.end(),
                                                  [key](std::uint64_t sample) {
                                                      return static_cast<std::int64_t>(sample) <
                                                             static_cast<std::int64_t>(key);
                                                  })
                           : std::partition_point(keys.begin(), keys.end(),
                                                  [key](std::uint64_t sample) { return sample < key; });
    const auto index = static_cast<std::size_t>(first - keys.begin());
    const std::size_t low = index == 0 ? 0 : (index - 1) * kSampleStride + 1;
    const std::size_t high = index == keys.size() ? records : std::min(records, index * kSampleStride);
    return {low, high};
}

std::size_t ContextModelTable::recordCount() const {
    if (bytes_.size() < kContextModelHeaderSize) return 0;
    return (bytes_.size() - kContextModelHeaderSize) / kContextModelRecordSize;
}

// The binary search reads a key per step; whole-word loads and one byte swap
// keep that off the profile.
std::uint64_t ContextModelTable::keyAt(std::size_t record) const {
    const std::size_t offset = kContextModelHeaderSize + record * kContextModelRecordSize;
    assert(offset + 8 <= bytes_.size());
    std::uint64_t value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = byteSwap(value);
    return value;
}

std::uint32_t ContextModelTable::countAt(std::size_t record) const {
    const std::size_t offset = kContextModelHeaderSize + record * kContextModelRecordSize + 8;
    assert(offset + 4 <= bytes_.size());
    std::uint32_t value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = byteSwap(value);
    return value;
}

double ContextModelTable::count(std::uint64_t key, KeyOrder order) const {
    const auto less = [order](std::uint64_t a, std::uint64_t b) {
        return order == KeyOrder::signedKeys ? static_cast<std::int64_t>(a) < static_cast<std::int64_t>(b)
                                             : a < b;
    };
    const std::size_t records = recordCount();
    auto [low, high] = searchRange(key, order);
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (less(keyAt(middle), key)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < records && keyAt(low) == key) return static_cast<double>(countAt(low));
    return 0;
}

}  // namespace orvane::engine
