// The memo of one-edit syllable neighbours per typed syllable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane::engine {

// Holds at most 512 typed syllables; a store that finds the cap reached
// empties the cache completely first (the split search refills the few pieces
// one input needs at once). Thread rules: engine queue only.
class SyllableEditCache {
public:
    static constexpr std::size_t kCapacity = 512;

    const std::vector<std::string>* find(std::string_view syllable) const;
    void store(std::string_view syllable, std::vector<std::string> edits);
    void clear() { edits_.clear(); }
    std::size_t size() const { return edits_.size(); }

private:
    std::unordered_map<std::string, std::vector<std::string>> edits_;
};

}  // namespace orvane::engine
