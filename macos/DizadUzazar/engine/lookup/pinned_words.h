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

// Per syllable, its pinned words, taken the first time a lookup asks for the
// syllable: a start takes none, and one answer needs a handful of the four
// hundred. The lexicon never changes while the engine is prepared, so a list
// taken late is the list a preparation would have taken. Lists stay valid
// until clear(). Thread rules: engine queue only.
class SyllableWords {
public:
    // Pins the readings that are keys of `syllables` from now on (null: none);
    // drops every list taken before.
    void reset(const std::map<std::string, std::int64_t>* syllables) {
        syllables_ = syllables;
        words_.clear();
    }
    void clear() { reset(nullptr); }
    bool pins(std::string_view reading) const {
        return syllables_ != nullptr && syllables_->find(std::string(reading)) != syllables_->end();
    }
    // The list taken for `reading`, or null when none is taken yet.
    const PinnedWords* find(std::string_view reading) const {
        const auto found = words_.find(reading);
        return found == words_.end() ? nullptr : &found->second;
    }
    // Keeps `list` as the pinned words of `reading`, which pins() accepts.
    const PinnedWords& pin(std::string_view reading, ExactLookupCache::Entries list) const {
        return words_.try_emplace(std::string(reading), std::move(list)).first->second;
    }
    std::size_t takenCount() const { return words_.size(); }

private:
    const std::map<std::string, std::int64_t>* syllables_ = nullptr;
    mutable std::map<std::string, PinnedWords, std::less<>> words_;
};

}  // namespace orvane::engine
