// Growing recovery paths by one word, scored after each path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "macos/DizadUzazar/engine/model/model_word_score.h"
#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/recovery/gathered_paths.h"
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"
#include "macos/DizadUzazar/engine/recovery/recovery_shape.h"
#include "macos/DizadUzazar/engine/recovery/recovery_sources.h"
#include "macos/DizadUzazar/engine/recovery/recovery_word_scores.h"

namespace orvane::engine {

// One per search. An offset's paths are expanded by every match that
// starts there; what the word scores read of each path (the text before a
// word, its score table, its text's hash) is worked out once, when the
// offset first grows a path. Engine queue only.
class PathExpander {
public:
    static constexpr double kUntypedLetterCharge = 3.0;
    static constexpr double kContextWeight = 0.55;

    // `context` stays valid for the search; `offsets` is the input's length plus one.
    PathExpander(const RecoverySources& sources, const RecoveryShape& shape, std::string_view context,
                 std::size_t offsets);

    // Adds to `there` the paths `match` grows from the first paths (the
    // beam) of `here`, the finished list of `offset`; those the pruning
    // would surely drop are neither built nor, where a bound tells, scored.
    // `here` must stay put until `there` has finished.
    void expand(int offset, std::span<const RecoveryPath> here, const ReadingMatch& match, GatheredPaths& there);

private:
    // What scoring a word after one expanded path reads.
    struct ExpandedPath {
        RecoveryWordScores::Tables scores;  // the scores of words after this path
        std::uint64_t textHash = 0;         // which the grown paths extend by their word
        // The preceding text as its scoring reads it: context and path text
        // for lexical scores, the last characters for model scores.
        std::variant<std::string, PrecedingCharacters> before;
    };

    std::span<const ExpandedPath> prepared(std::size_t offset, std::span<const RecoveryPath> here);
    // A word is scored after many paths: its key is built once per expansion.
    static RecoveryWordScores::WordKey wordKey(const Entry& entry);
    double wordScore(const ExpandedPath& path, const Entry& entry, const RecoveryWordScores::WordKey& key);
    double freshWordScore(const ExpandedPath& path, const Entry& entry) const;
    // No preceding text scores the word above this; none when unbounded.
    std::optional<double> wordScoreCeiling(const Entry& entry) const;

    const RecoverySources& sources_;
    const RecoveryShape& shape_;
    std::string_view context_;
    // Per offset, for the paths it expands; filled when it first grows one.
    std::vector<std::vector<ExpandedPath>> offsets_;
    std::string preceding_;  // context and path text, rebuilt in place for each path
    // The scalars of the word being expanded, when the model scores it.
    std::u32string wordScalars_;
};

}  // namespace orvane::engine
