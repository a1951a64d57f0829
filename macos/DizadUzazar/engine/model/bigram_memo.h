// Bigram counts one thread has already looked up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "macos/DizadUzazar/engine/model/context_prefix_index.h"

namespace orvane::engine {

// Words scored after one context share their first pair, and words that
// begin alike share the next: a keystroke asks for each bigram a few times
// over, from all over a table too large for the processor's caches. One
// slot per key's hash, a newer key taking the place of an older. It answers
// for the model it was filled from: clear it when the model changes. Not
// thread-safe.
class BigramMemo {
public:
    const ContextPrefixIndex::Counts* find(std::uint64_t key) const;
    void store(std::uint64_t key, ContextPrefixIndex::Counts counts);
    void clear() { slots_.clear(); }

private:
    static constexpr int kSlotBits = 12;
    // Bigram keys hold two 21-bit scalars, so none is this.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    struct Slot {
        std::uint64_t key = kEmpty;
        ContextPrefixIndex::Counts counts;
    };
    static std::size_t slotOf(std::uint64_t key);

    std::vector<Slot> slots_;  // empty until the first store
};

}  // namespace orvane::engine
