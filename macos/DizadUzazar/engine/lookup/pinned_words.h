// A syllable's exact lookup, kept for the life of the prepared engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/exact_lookup_cache.h"
#include "macos/DizadUzazar/engine/records/entry.h"

namespace orvane::engine {

// The list in lookup order, and its positions ordered by text. A syllable's
// list holds every character read so, thousands for the common ones, and
// scoring a candidate looks up each of its characters there. Immutable.
class PinnedWords {
public:
    explicit PinnedWords(ExactLookupCache::Entries list);

    const ExactLookupCache::Entries& list() const { return list_; }

    // Calls `visit(entry)` for each entry whose text is `text`, in list order.
    template <typename Visit>
    void forEachWithText(std::string_view text, Visit&& visit) const {
        const std::vector<Entry>& entries = *list_;
        auto at = std::lower_bound(byText_.begin(), byText_.end(), text, [&](std::uint32_t position, std::string_view key) {
            return std::string_view(entries[position].text) < key;
        });
        for (; at != byText_.end() && entries[*at].text == text; ++at) visit(entries[*at]);
    }

private:
    ExactLookupCache::Entries list_;
    std::vector<std::uint32_t> byText_;  // by text, equal texts in list order
};

// Per syllable, its pinned words.
using SyllableWords = std::map<std::string, PinnedWords, std::less<>>;

}  // namespace orvane::engine
