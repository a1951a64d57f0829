// Positions of a pinned list, ordered by text.
#include "macos/DizadUzazar/engine/lookup/pinned_words.h"

#include <algorithm>
#include <numeric>

namespace orvane::engine {

PinnedWords::PinnedWords(ExactLookupCache::Entries list) : list_(std::move(list)) {
    const std::vector<Entry>& entries = *list_;
    byText_.resize(entries.size());
    std::iota(byText_.begin(), byText_.end(), std::uint32_t{0});
    // Stable: equal texts keep their list order, which is the order visited.
    std::stable_sort(byText_.begin(), byText_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return entries[a].text < entries[b].text;
    });
}

}  // namespace orvane::engine
