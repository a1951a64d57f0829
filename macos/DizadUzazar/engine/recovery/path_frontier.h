// The best paths of each repair group while an offset's paths are gathered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "macos/DizadUzazar/engine/recovery/recovery_path.h"

namespace orvane::engine {

// Pruning keeps, per repair group, the first `groupCap` paths of distinct
// skipped-key count and text. So once a group holds `groupCap` such paths
// that all rank strictly before a new one, the new one cannot be kept, and
// need not be scored or built. This tracks such paths as they are added:
// the best of each group with distinct texts, at most `groupCap`. A path it
// leaves out only weakens the bound, never makes it wrong. The texts' views
// must stay valid until the next reset(). Not thread-safe.
class PathFrontier {
public:
    void reset(std::size_t groupCap);
    // A path now among the gathered ones; `textHash` is fnv1a() of its text,
    // built piece by piece (the text it grew from, then its word).
    void note(int group, const RankKey& key, int repeatedKeys, std::uint64_t textHash, const PathText& text);
    // Whether `groupCap` noted paths of the group with distinct texts rank
    // strictly before `key`.
    bool surelyCut(int group, const RankKey& key) const {
        const std::optional<RankKey>& cutoff = cutoffs_[static_cast<std::size_t>(group)];
        return cutoff && compareRankKeys(*cutoff, key) < 0;
    }

private:
    struct Member {
        RankKey key;
        std::uint64_t textHash = 0;
        int repeatedKeys = 0;
        PathText text;
    };
    // Unordered; distinct in skipped-key count and text.
    struct Group {
        std::vector<Member> members;
        std::size_t worst = 0;  // the index of the last-ranked member once full
    };
    void findWorst(std::size_t group);

    std::array<Group, kRepairGroups> groups_;
    // The key of the last-ranked member of each full group.
    std::array<std::optional<RankKey>, kRepairGroups> cutoffs_;
    std::size_t groupCap_ = 0;
};

}  // namespace orvane::engine
