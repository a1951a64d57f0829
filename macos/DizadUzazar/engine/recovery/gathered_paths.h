// The paths that reach one offset while a recovery search gathers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/recovery/path_frontier.h"
#include "macos/DizadUzazar/engine/recovery/path_pruner.h"
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"

namespace orvane::engine {

// Pruning keeps few of the paths made, so each takes its text and reading
// (what it grew from and what its last word adds) only once the last
// pruning has kept it: until finish(), the paths it grew from and the
// matches that gave their words must stay put. One search gathers every
// offset's paths in the same buffers in turn. Not thread-safe.
class GatheredPaths {
public:
    struct Origin {
        const RecoveryPath* before;                // the path it grew from
        const std::vector<std::string>* syllables;  // of the word it added; null for a skipped key
        std::string_view word;                      // the word it added; empty for a skipped key
    };

    // Ready for the next offset, keeping the buffers finish() leaves.
    void restart(std::size_t groupCap);

    // Whether a path of this group and rank would surely be pruned: the
    // best paths added so far rank before it. A path it cuts need not be built.
    [[nodiscard]] bool surelyCut(int group, const PathRank& rank, PathRanking ranking) const {
        return frontier_.surelyCut(group, rankKey(rank, ranking, group));
    }

    // A new path, its text and reading left empty, for the caller to fill
    // in place (then noteAdded()): most of those made are pruned, so none is
    // built aside first. `textHash` is fnv1a() of its text to be.
    RecoveryPath& add(Origin origin, std::uint64_t textHash);
    // After add() has filled the path in.
    void noteAdded(PathRanking ranking) { note(lists_.paths.size() - 1, ranking); }

    void prune(PathRanking ranking, std::size_t groupCap);

    // The kept paths with their texts and readings built.
    [[nodiscard]] std::vector<RecoveryPath> finish();

private:
    // Per path, beside it: what the pruner and the frontier read.
    struct Lists {
        std::vector<RecoveryPath> paths;  // texts and readings still empty
        std::vector<std::size_t> syllableCounts;
        std::vector<Origin> origins;
        std::vector<std::uint64_t> textHashes;

        void clear();
        void push(RecoveryPath path, std::size_t syllables, const Origin& origin, std::uint64_t textHash);
        void swap(Lists& other);
    };

    void note(std::size_t i, PathRanking ranking);

    Lists lists_;
    // The best of these paths by group, which the next pruning keeps unless
    // better ones come: a new path ranked after them need not be built.
    PathFrontier frontier_;
    PathPruner pruner_;
    std::vector<PathText> texts_;  // the paths' texts in two pieces, rebuilt at each pruning
    // The kept paths of a pruning go here, which then trades places with
    // lists_: every pruning reuses the same few buffers.
    Lists spare_;
};

}  // namespace orvane::engine
