// Binary search over the fixed-size records of a count table.
#include "macos/DizadUzazar/engine/model/context_model_table.h"

#include <cassert>

namespace orvane::engine {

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
    return table;
}

std::size_t ContextModelTable::recordCount() const {
    if (bytes_.size() < kContextModelHeaderSize) return 0;
    return (bytes_.size() - kContextModelHeaderSize) / kContextModelRecordSize;
}

std::uint64_t ContextModelTable::keyAt(std::size_t record) const {
    return readBigEndian(bytes_, kContextModelHeaderSize + record * kContextModelRecordSize, 8);
}

std::uint32_t ContextModelTable::countAt(std::size_t record) const {
    return static_cast<std::uint32_t>(
        readBigEndian(bytes_, kContextModelHeaderSize + record * kContextModelRecordSize + 8, 4));
}

double ContextModelTable::count(std::uint64_t key, KeyOrder order) const {
    const auto less = [order](std::uint64_t a, std::uint64_t b) {
        return order == KeyOrder::signedKeys ? static_cast<std::int64_t>(a) < static_cast<std::int64_t>(b)
                                             : a < b;
    };
    const std::size_t records = recordCount();
    std::size_t low = 0;
    std::size_t high = records;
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
