// The memo of mixed-match lookups: which rows one split accepted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/flat_string_map.h"
#include "macos/DizadUzazar/engine/records/entry.h"

namespace orvane::engine {

// A row a split accepted, with its correction class and cost.
struct MixedRowMatch {
    Entry entry;
    int corrected = 0;
    double cost = 0;
};

// Typing one more letter re-runs the split search over nearly the same
// splits, so their lookups repeat from keystroke to keystroke. The key holds
// everything a lookup's answer depends on (parts, correction, cost, limit and
// the preferred words), so no learning step has to empty it; the lexicon and
// index are fixed once prepared. Holds at most 32768 keys (at 4096 the
// splits of one long sentence pushed it to empty while typing) and empties
// completely when a store finds it full. Thread rules: engine queue only.
class MixedQueryCache {
public:
    static constexpr std::size_t kCapacity = 32768;

    // Both answers stay valid until the next store or clear().
    const std::vector<MixedRowMatch>* find(std::string_view key) const;
    const std::vector<MixedRowMatch>& store(std::string_view key, std::vector<MixedRowMatch> rows);
    void clear() { rows_.clear(); }
    std::size_t size() const { return rows_.size(); }

private:
    // Looked up by view: a split asks far more often than it stores, and its
    // keys are too long for a string to hold without allocating.
    FlatStringMap<std::vector<MixedRowMatch>> rows_;
};

}  // namespace orvane::engine
