// Capped memo of mixed-match lookups.
#include "macos/DizadUzazar/engine/lookup/mixed_query_cache.h"

namespace orvane::engine {

const std::vector<MixedRowMatch>* MixedQueryCache::find(std::string_view key) const {
    return rows_.find(key);
}

const std::vector<MixedRowMatch>& MixedQueryCache::store(std::string_view key, std::vector<MixedRowMatch> rows) {
    // The size check comes before the insert, so the entry handed back is never among those
    // cleared; storing an already held key at capacity empties the memo too.
    if (rows_.size() >= kCapacity) rows_.clear();
    return rows_.store(key, std::move(rows));
}

}  // namespace orvane::engine
