// An open-addressed map from byte strings to values, for the engine's memos.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::engine {

// A memo of thousands of keys is looked up far more often than it is stored,
// and most lookups of a keystroke go to keys the keystroke before left cold
// in the cache. A node map pays a division, a bucket, a node and, past the
// short-string size, the key's own allocation per lookup, each a likely miss.
// Here a lookup hashes the view it is given, reads packed 8-byte slots (a
// hash tag and an entry number) and compares bytes only on a tag match; the
// keys lie side by side in one buffer and the entries in one array, so a
// store allocates only when one of them grows.
//
// No erase: the memos grow, then empty completely. A pointer find() or
// store() answers stays valid until the next store or clear().
template <typename Value, typename Hash = std::hash<std::string_view>>
class FlatStringMap {
public:
    // The hash the map takes of `key`, for the calls that take one.
    static std::uint64_t hashOf(std::string_view key) { return Hash{}(key); }

    const Value* find(std::string_view key) const { return findIn(*this, key, hashOf(key)); }
    Value* find(std::string_view key) { return findIn(*this, key, hashOf(key)); }
    // With `hash` the Hash of `key`, taken once for a key asked of many maps.
    const Value* find(std::string_view key, std::uint64_t hash) const { return findIn(*this, key, hash); }

    // Stores `value` under `key`, replacing any value the key had.
    Value& store(std::string_view key, Value value) { return store(key, hashOf(key), std::move(value)); }
    Value& store(std::string_view key, std::uint64_t hash, Value value) {
        if (Value* known = findIn(*this, key, hash)) return *known = std::move(value);
        return storeNew(key, hash, std::move(value));
    }
    // Stores `value` under a key the map does not hold, such as one find()
    // has just missed: a memo's miss then costs one search, not two.
    Value& storeNew(std::string_view key, std::uint64_t hash, Value value) {
        assert(findIn(*this, key, hash) == nullptr);
        if (2 * (entries_.size() + 1) > slots_.size()) grow();
        const auto offset = static_cast<std::uint32_t>(keys_.size());
        keys_.append(key);
        entries_.push_back(Entry{hash, offset, static_cast<std::uint32_t>(key.size()), std::move(value)});
        place(hash, static_cast<std::uint32_t>(entries_.size()));
        return entries_.back().value;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Drops every key; the storage stays for the keys to come.
    void clear() {
        entries_.clear();
        keys_.clear();
        std::fill(slots_.begin(), slots_.end(), Slot{});
    }

    // In the order stored.
    template <typename Visit>
    void forEach(Visit&& visit) const {
        for (const Entry& entry : entries_) visit(keyOf(entry), entry.value);
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t entry = 0;  // index + 1; 0 while the slot is free
    };
    struct Entry {
        std::uint64_t hash;
        std::uint32_t keyOffset;
        std::uint32_t keyLength;
        Value value;
    };
    static constexpr std::size_t kFirstSlots = 64;

    // The slot index takes the low bits, the tag the high ones, so a tag
    // match within one probe run says something the index did not.
    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    std::string_view keyOf(const Entry& entry) const {
        return std::string_view(keys_).substr(entry.keyOffset, entry.keyLength);
    }

    template <typename Self>
    static auto findIn(Self& self, std::string_view key, std::uint64_t hash) -> decltype(&self.entries_[0].value) {
        if (self.slots_.empty()) return nullptr;
        const std::size_t mask = self.slots_.size() - 1;
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot slot = self.slots_[at];
            if (slot.entry == 0) return nullptr;
            if (slot.tag != tag) continue;
            auto& entry = self.entries_[slot.entry - 1];
            if (entry.hash == hash && self.keyOf(entry) == key) return &entry.value;
        }
    }

    void place(std::uint64_t hash, std::uint32_t entry) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hash & mask;
        while (slots_[at].entry != 0) at = (at + 1) & mask;
        slots_[at] = Slot{tagOf(hash), entry};
    }

    // At most half the slots are taken, so probe runs stay short, and the
    // entries get room for that half at once rather than growing one
    // doubling at a time: most memos are small.
    void grow() {
        slots_.assign(slots_.empty() ? kFirstSlots : 2 * slots_.size(), Slot{});
        entries_.reserve(slots_.size() / 2);
        for (std::size_t i = 0; i < entries_.size(); ++i) place(entries_[i].hash, static_cast<std::uint32_t>(i + 1));
    }

    std::vector<Slot> slots_;  // a power of two in size
    std::vector<Entry> entries_;
    std::string keys_;
};

}  // namespace orvane::engine
