// The memo of exact lookups per reading.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/flat_string_map.h"
#include "macos/DizadUzazar/engine/records/entry.h"

namespace orvane::engine {

// Holds at most 1024 readings; a store that would pass the cap empties it
// completely first (cheaper than tracking recency, and the lattice refills the
// readings it needs within one decode). Thread rules: engine queue only.
class ExactLookupCache {
public:
    static constexpr std::size_t kCapacity = 1024;

    using Entries = std::shared_ptr<const std::vector<Entry>>;

    // Shared, so a reader keeps its list even when a later store empties the
    // cache; null when the reading is not cached.
    Entries find(std::string_view reading) const;
    Entries store(std::string_view reading, std::vector<Entry> entries);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

    // The answer for every reading without words, never stored and never
    // changed: most lookups of a keystroke find nothing, and share it.
    const Entries& none() const { return none_; }

private:
    Entries none_ = std::make_shared<const std::vector<Entry>>();
    // Looked up by view: recovery asks for every front of every span, and
    // fronts past fifteen letters would otherwise allocate a string each.
    FlatStringMap<Entries> entries_;
};

}  // namespace orvane::engine
