// Capped exact-lookup memo.
#include "macos/DizadUzazar/engine/lookup/exact_lookup_cache.h"

namespace orvane::engine {

const std::vector<Entry>* ExactLookupCache::find(std::string_view reading) const {
    const auto found = entries_.find(std::string(reading));
    return found == entries_.end() ? nullptr : &found->second;
}

void ExactLookupCache::store(std::string_view reading, std::vector<Entry> entries) {
    if (entries_.size() >= kCapacity) entries_.clear();
    entries_.insert_or_assign(std::string(reading), std::move(entries));
}

}  // namespace orvane::engine
