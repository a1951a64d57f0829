// The memo of error-tolerant span matches per typed front and separators.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/flat_string_map.h"
#include "macos/DizadUzazar/engine/records/reading_match.h"

namespace orvane::engine {

// Two levels. The answers per typed front (at most 12 letters) and
// separators: at most 512 keys. Below them, the matches of one span length
// (the span's letters and separators): a longer front shares every shorter
// span with the front typed a keystroke earlier, so typing one more letter
// looks up one new span instead of ten; at most 4096 keys. Each level empties
// completely when a store finds it full; clear() empties both, as learning
// does. Thread rules: engine queue only.
class CorrectionSpanCache {
public:
    static constexpr std::size_t kCapacity = 512;
    static constexpr std::size_t kSpanCapacity = 4096;

    // Shared, so an answer stays whole for whoever holds it after a store
    // empties a level, and is handed on without copying.
    using Matches = std::shared_ptr<const std::vector<ReadingMatch>>;

    // Null when the key is not held.
    Matches find(std::string_view key) const;
    void store(std::string_view key, Matches matches);
    Matches findSpan(std::string_view key) const;
    void storeSpan(std::string_view key, Matches matches);
    void clear() {
        matches_.clear();
        spans_.clear();
    }
    std::size_t size() const { return matches_.size(); }
    std::size_t spanCount() const { return spans_.size(); }

private:
    FlatStringMap<Matches> matches_;
    FlatStringMap<Matches> spans_;
};

}  // namespace orvane::engine
