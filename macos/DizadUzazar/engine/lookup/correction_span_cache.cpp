// Capped memo of correction spans.
#include "macos/DizadUzazar/engine/lookup/correction_span_cache.h"

namespace orvane::engine {

const std::vector<ReadingMatch>* CorrectionSpanCache::find(std::string_view key) const {
    const auto found = matches_.find(std::string(key));
    return found == matches_.end() ? nullptr : &found->second;
}

void CorrectionSpanCache::store(std::string_view key, std::vector<ReadingMatch> matches) {
    if (matches_.size() >= kCapacity) matches_.clear();
    matches_.insert_or_assign(std::string(key), std::move(matches));
}

const std::vector<ReadingMatch>* CorrectionSpanCache::findSpan(std::string_view key) const {
    const auto found = spans_.find(std::string(key));
    return found == spans_.end() ? nullptr : &found->second;
}

void CorrectionSpanCache::storeSpan(std::string_view key, std::vector<ReadingMatch> matches) {
    if (spans_.size() >= kSpanCapacity) spans_.clear();
    spans_.insert_or_assign(std::string(key), std::move(matches));
}

}  // namespace orvane::engine
