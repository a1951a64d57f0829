// Capped memo of mixed-match lookups.
#include "macos/DizadUzazar/engine/lookup/mixed_query_cache.h"

namespace orvane::engine {

const std::vector<MixedRowMatch>* MixedQueryCache::find(std::string_view key) const {
    const auto found = rows_.find(key);
    return found == rows_.end() ? nullptr : &found->second;
}

void MixedQueryCache::store(std::string_view key, std::vector<MixedRowMatch> rows) {
    if (rows_.size() >= kCapacity) rows_.clear();
    rows_.insert_or_assign(std::string(key), std::move(rows));
}

}  // namespace orvane::engine
