// Capped exact-lookup memo.
#include "macos/DizadUzazar/engine/lookup/exact_lookup_cache.h"

namespace orvane::engine {

// Hands out shared lists by reading and empties itself whole when a store finds it full.
ExactLookupCache::Entries ExactLookupCache::find(std::string_view reading) const {
    const Entries* found = entries_.find(reading);
    return found == nullptr ? nullptr : *found;
}

ExactLookupCache::Entries ExactLookupCache::store(std::string_view reading, std::vector<Entry> entries) {
    // At 1024 readings this empties the cache even when the reading is already held.
    if (entries_.size() >= kCapacity) entries_.clear();
    auto shared = std::make_shared<const std::vector<Entry>>(std::move(entries));
    entries_.store(reading, shared);
    return shared;
}

}  // namespace orvane::engine
