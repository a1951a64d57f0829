// Capped memo of correction spans.
#include "macos/DizadUzazar/engine/lookup/correction_span_cache.h"

namespace orvane::engine {

// Keeps two independent memos of shared match lists, each emptied whole by the store that finds it
// full.
CorrectionSpanCache::Matches CorrectionSpanCache::find(std::string_view key) const {
    const Matches* found = matches_.find(key);
    return found == nullptr ? nullptr : *found;
}

void CorrectionSpanCache::store(std::string_view key, Matches matches) {
    // Size is tested before the key is looked for, so replacing a key already held also empties a
    // full level.
    if (matches_.size() >= kCapacity) matches_.clear();
    matches_.store(key, std::move(matches));
}

CorrectionSpanCache::Matches CorrectionSpanCache::findSpan(std::string_view key) const {
    const Matches* found = spans_.find(key);
    return found == nullptr ? nullptr : *found;
}

void CorrectionSpanCache::storeSpan(std::string_view key, Matches matches) {
    if (spans_.size() >= kSpanCapacity) spans_.clear();
    spans_.store(key, std::move(matches));
}

}  // namespace orvane::engine
