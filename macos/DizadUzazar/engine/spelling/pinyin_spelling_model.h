// The syllable table and the segmentation of letter runs into syllables.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

// Lengths and positions count characters (grapheme clusters); pieces are looked
// up exactly as written, without case folding.
//
// Thread rules: every member may be called from any thread. The table is
// immutable once built and replaced whole under the lock; readers take the
// current one under the lock and then work on it without it.
class PinyinSpellingModel {
public:
    using Weights = std::map<std::string, std::int64_t>;

    struct Segmentation {
        std::vector<std::string> syllables;  // their concatenation is the segmented letters
        std::int64_t score = 0;              // sum of the syllable scores

        friend bool operator==(const Segmentation&, const Segmentation&) = default;
    };

    static constexpr std::size_t kMaxSegmentationLength = 40;
    static constexpr std::size_t kMaxDisplayLength = 80;
    static constexpr std::size_t kMaxSyllableLength = 6;

    // ln(max(w, 0) + 1) * 1000 truncated toward zero: 0, 693, 4615, 6908 for
    // the weights 0, 1, 100, 1000.
    static std::int64_t syllableScore(std::int64_t weight);

    // True when `weights` is not empty; then the table becomes `weights` without
    // "m" and "n" ("ng" stays). An empty map changes nothing.
    bool prepare(const Weights& weights);

    // Best first, at most `limit`: fewer syllables first, then the higher score;
    // ties keep shorter first syllables first. Empty for an empty input, one of
    // more than 40 characters, a limit below 1 or an empty table.
    std::vector<Segmentation> segmentations(std::string_view letters, int limit) const;

    // True when some syllable begins with `fragment` (the empty fragment: when
    // the table is not empty).
    bool isSyllablePrefix(std::string_view fragment) const;

    // Always finds a display form: stray letters stand as unmatched runs, the
    // fewest unmatched letters win, then the fewest parts, then the score.
    // Parts are joined with "′". Unchanged for 0 or more than 80 characters or
    // an empty table.
    std::string partialDisplaySpelling(std::string_view letters) const;

    // A copy of the table, for callers that ask several questions of one state.
    Weights table() const { return *current(); }

private:
    // Segmentation runs on every keystroke: sharing the table beats copying it.
    std::shared_ptr<const Weights> current() const;

    mutable std::mutex stateLock_;
    std::shared_ptr<const Weights> syllableWeights_ = std::make_shared<const Weights>();  // guarded by stateLock_
};

}  // namespace orvane::engine
