// Capped memo of syllable edits.
#include "macos/DizadUzazar/engine/algo/syllable_edit_cache.h"

namespace orvane::engine {

SyllableEditCache::Edits SyllableEditCache::find(std::string_view syllable) const {
    const auto found = edits_.find(std::string(syllable));
    return found == edits_.end() ? nullptr : found->second;
}

void SyllableEditCache::store(std::string_view syllable, Edits edits) {
    if (edits_.size() >= kCapacity) edits_.clear();  // keeps the bucket storage
    edits_.insert_or_assign(std::string(syllable), std::move(edits));
}

}  // namespace orvane::engine
