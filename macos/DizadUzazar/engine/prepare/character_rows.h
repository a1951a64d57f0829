// The rows the syllable inventory is derived from, kept in the derived cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace orvane::engine {

// One-character rows (reading, word, weight) in the order the lexicon gave
// them, so replaying them builds the same maps in the same order. Bytes, per
// row: reading length (2), reading, word length (2), word, weight (8, signed),
// lengths and weight in the writing machine's byte order.
class CharacterRows {
public:
    using Visitor = std::function<void(std::string_view reading, std::string_view word, std::int64_t weight)>;

    // Rows whose reading or word is longer than 65535 bytes are not kept; the
    // caller then keeps nothing (see complete()).
    void add(std::string_view reading, std::string_view word, std::int64_t weight);
    bool complete() const { return complete_; }
    const std::string& bytes() const { return bytes_; }

    // Calls `visit` for every row of `bytes` in order. False, without any
    // call, when the bytes do not hold whole rows.
    static bool replay(std::span<const std::byte> bytes, const Visitor& visit);

private:
    std::string bytes_;
    bool complete_ = true;
};

}  // namespace orvane::engine
