// N-gram counts one thread has already looked up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "macos/DizadUzazar/engine/model/context_prefix_index.h"

namespace orvane::engine {

// Words scored after one context share their first n-grams, and words that
// begin alike share the next: a keystroke asks for each count a few times
// over, from all over tables too large for the processor's caches. One slot
// per key's hash and table, a newer key taking the place of an older. It
// answers for the model it was filled from: clear it when the model changes.
// Not thread-safe.
class CountMemo {
public:
    enum class Table { bigram, trigram, fourgram };

    const ContextPrefixIndex::Counts* find(Table table, std::uint64_t key) const;
    void store(Table table, std::uint64_t key, ContextPrefixIndex::Counts counts);
    void clear() { slots_.clear(); }

private:
    static constexpr int kSlotBits = 12;
    static constexpr std::size_t kTables = 3;
    struct Slot {
        std::uint64_t key = 0;
        bool held = false;  // fourgram keys are hashes: no key value is free to mark an empty slot
        ContextPrefixIndex::Counts counts;
    };
    static std::size_t slotOf(Table table, std::uint64_t key);

    std::vector<Slot> slots_;  // one block per table; empty until the first store
};

}  // namespace orvane::engine
