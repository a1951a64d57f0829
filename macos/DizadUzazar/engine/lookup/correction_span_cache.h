// The memo of error-tolerant span matches per typed front and separators.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "macos/DizadUzazar/engine/records/reading_match.h"

namespace orvane::engine {

// Holds at most 512 keys; a store that finds the cap reached empties it
// completely first. Learning empties it too (a recorded selection changes
// which words come first). Thread rules: engine queue only.
class CorrectionSpanCache {
public:
    static constexpr std::size_t kCapacity = 512;

    const std::vector<ReadingMatch>* find(std::string_view key) const;
    void store(std::string_view key, std::vector<ReadingMatch> matches);
    void clear() { matches_.clear(); }
    std::size_t size() const { return matches_.size(); }

private:
    std::unordered_map<std::string, std::vector<ReadingMatch>> matches_;
};

}  // namespace orvane::engine
