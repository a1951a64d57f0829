// Capped memo of correction spans.
#include "macos/DizadUzazar/engine/lookup/correction_span_cache.h"

namespace orvane::engine {

const std::vector<ReadingMatch>* CorrectionSpanCache::find(std::string_view key) const {
    return matches_.find(key);
}

void CorrectionSpanCache::store(std::string_view key, std::vector<ReadingMatch> matches) {
    if (matches_.size() >= kCapacity) matches_.clear();
    matches_.store(key, std::move(matches));
}

const std::vector<ReadingMatch>* CorrectionSpanCache::findSpan(std::string_view key) const {
    return spans_.find(key);
}

void CorrectionSpanCache::storeSpan(std::string_view key, std::vector<ReadingMatch> matches) {
    if (spans_.size() >= kSpanCapacity) spans_.clear();
    spans_.store(key, std::move(matches));
}

}  // namespace orvane::engine
