// Prefix runs of sorted keys, walked in insertion order through a segment tree.
#include "app/keyboard/digit_key_extensions.h"

#include <algorithm>
#include <queue>
#include <tuple>

namespace orvane::app {

// Finds keys by exact text or by prefix and visits prefix matches in the order of the original
// list, not alphabetically. The constructor sorts positions by key, so the keys sharing a prefix
// form one run of slots, and builds a tree that gives the earliest position in a run. The object
// keeps positions only, so later calls must pass the same keys in the same order.
DigitKeyExtensions::DigitKeyExtensions(std::span<const std::string> keys) {
    const std::size_t n = keys.size();
    sorted_.resize(n);
    for (std::size_t i = 0; i < n; ++i) sorted_[i] = static_cast<std::uint32_t>(i);
    std::sort(sorted_.begin(), sorted_.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    tree_.assign(2 * n, 0);
    for (std::size_t slot = 0; slot < n; ++slot) tree_[n + slot] = static_cast<std::uint32_t>(slot);
    // Leaves fill n to 2n-1 and node i has children 2i and 2i+1, so going down from n-1 to 1 finds
    // both children ready. With no keys or one key the loop does not run.
    for (std::size_t node = n; node-- > 1;) {
        const std::uint32_t left = tree_[2 * node];
        const std::uint32_t right = tree_[2 * node + 1];
        tree_[node] = sorted_[left] < sorted_[right] ? left : right;
    }
}

// Needs first < last, as best starts from slot first.
std::size_t DigitKeyExtensions::earliestSlot(std::size_t first, std::size_t last) const {
    const std::size_t n = sorted_.size();
    std::size_t best = first;
    // Climbs from both ends, taking a node only where its parent would reach outside the range.
    // With n = 5 and slots 1 to 3, low = 6 and high = 9: node 8 gives slot 3, then node 3 covers
    // slots 1 and 2.
    for (std::size_t low = first + n, high = last + n; low < high; low /= 2, high /= 2) {
        if (low & 1) {
            if (sorted_[tree_[low]] < sorted_[best]) best = tree_[low];
            ++low;
        }
        if (high & 1) {
            --high;
            if (sorted_[tree_[high]] < sorted_[best]) best = tree_[high];
        }
    }
    return best;
}

std::optional<std::size_t> DigitKeyExtensions::positionOf(std::span<const std::string> keys,
                                                          std::string_view digits) const {
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), digits,
                                        [&](std::uint32_t position, std::string_view wanted) {
                                            return std::string_view(keys[position]) < wanted;
                                        });
    // lower_bound gives the first key not less than digits, which may be a longer one, so equality
    // is still checked.
    if (found == sorted_.end() || keys[*found] != digits) return std::nullopt;
    return *found;
}

void DigitKeyExtensions::forEachStartingWith(std::span<const std::string> keys, std::string_view prefix,
                                             const std::function<bool(std::size_t position)>& visit) const {
    const auto begin = std::lower_bound(sorted_.begin(), sorted_.end(), prefix,
                                        [&](std::uint32_t position, std::string_view wanted) {
                                            return std::string_view(keys[position]) < wanted;
                                        });
    // From begin on, keys with the prefix come before all others. For sorted keys 2, 23, 234, 24
    // and prefix 23, the run is slots 1 and 2.
    const auto end = std::partition_point(begin, sorted_.end(), [&](std::uint32_t position) {
        return std::string_view(keys[position]).starts_with(prefix);
    });
    if (begin == end) return;

    // Each entry is a run of slots with the slot of its earliest position;
    // popping the earliest and splitting its run around it yields positions in order.
    using Run = std::tuple<std::uint32_t, std::size_t, std::size_t, std::size_t>;  // position, slot, first, last
    // std::greater puts the smallest tuple on top; positions are distinct, so they alone decide
    // the order.
    std::priority_queue<Run, std::vector<Run>, std::greater<>> runs;
    const auto push = [&](std::size_t first, std::size_t last) {
        // Splitting at either end of a run leaves an empty side, which earliestSlot cannot take.
        if (first >= last) return;
        const std::size_t slot = earliestSlot(first, last);
        runs.emplace(sorted_[slot], slot, first, last);
    };
    push(static_cast<std::size_t>(begin - sorted_.begin()), static_cast<std::size_t>(end - sorted_.begin()));
    // If slots 0 to 2 hold positions 4, 1, 3, the first pop visits 1 and leaves two runs, which
    // give 3 and then 4. Runs are split only as far as visit keeps returning true, so an early
    // stop avoids ordering the rest.
    while (!runs.empty()) {
        const auto [position, slot, first, last] = runs.top();
        runs.pop();
        if (!visit(position)) return;
        push(first, slot);
        push(slot + 1, last);
    }
}

}  // namespace orvane::app
