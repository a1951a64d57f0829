// Finding, in insertion order, the digit keys that begin with typed digits,
// without walking every key.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::app {

// Built once over a list of keys (their insertion order is their position in
// the list). The keys that start with a prefix form one run of the sorted
// keys; a segment tree over that order answers the run's earliest position,
// so a walk that stops after k keys costs about k·log(n) rather than n.
class DigitKeyExtensions {
public:
    DigitKeyExtensions() = default;
    explicit DigitKeyExtensions(std::span<const std::string> keys);

    // The position of the key equal to `digits`; nothing when there is none.
    std::optional<std::size_t> positionOf(std::span<const std::string> keys, std::string_view digits) const;

    // Calls `visit` with the position of every key that starts with `prefix`
    // (the key equal to it included), in increasing position, until it
    // answers false. `keys` must be the list the index was built over.
    void forEachStartingWith(std::span<const std::string> keys, std::string_view prefix,
                             const std::function<bool(std::size_t position)>& visit) const;

private:
    // The sorted slot holding the smallest position within [first, last).
    std::size_t earliestSlot(std::size_t first, std::size_t last) const;

    std::vector<std::uint32_t> sorted_;  // positions, ordered by their keys
    std::vector<std::uint32_t> tree_;    // bottom-up: tree_[n + slot] = slot; inner nodes the earliest slot below
};

}  // namespace orvane::app
