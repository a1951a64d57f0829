// Capped memo of syllable edits.
#include "macos/DizadUzazar/engine/algo/syllable_edit_cache.h"

namespace orvane::engine {

SyllableEditCache::Edits SyllableEditCache::find(std::string_view syllable) const {
    const Edits* found = edits_.find(syllable);
    return found == nullptr ? nullptr : *found;
}

void SyllableEditCache::store(std::string_view syllable, Edits edits) {
    if (edits_.size() >= kCapacity) edits_.clear();  // keeps the storage
    edits_.store(syllable, std::move(edits));
}

}  // namespace orvane::engine
