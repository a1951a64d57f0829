// The memo of one-edit syllable neighbours per typed syllable.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/flat_string_map.h"

namespace orvane::engine {

// Holds at most 512 typed syllables; a store that finds the cap reached
// empties the cache completely first (the split search refills the few pieces
// one input needs at once). Thread rules: engine queue only.
class SyllableEditCache {
public:
    static constexpr std::size_t kCapacity = 512;

    // Shared, so a list stays valid for whoever holds it when a later store
    // empties the cache (the split search stores while it walks a list).
    using Edits = std::shared_ptr<const std::vector<std::string>>;

    Edits find(std::string_view syllable) const;  // null when not cached
    void store(std::string_view syllable, Edits edits);
    void clear() { edits_.clear(); }
    std::size_t size() const { return edits_.size(); }

private:
    FlatStringMap<Edits> edits_;
};

}  // namespace orvane::engine
