// Pruning of recovery paths by repair group.
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"

#include <algorithm>
#include <array>

namespace orvane::engine {
namespace {

constexpr std::size_t kGroups = 4;

// The repair group of a path, or none (more than one kind of repair).
int groupOf(const RecoveryPath& path) {
    if (path.mixedCorrections == 0 && path.edits >= 0 && path.edits <= 2) return path.edits;
    if (path.mixedCorrections == 1 && path.edits == 0) return 3;
    return -1;
}

double baseScore(const RecoveryPath& path, PathRanking ranking) {
    return ranking == PathRanking::literal ? path.literalScore : path.score;
}

}  // namespace

double correctedScore(const RecoveryPath& path, PathRanking ranking) {
    return baseScore(path, ranking) - path.abbreviationCost;
}

std::vector<std::size_t> retainedIndices(std::span<const RecoveryPath> paths, std::span<const std::size_t> syllables,
                                         PathRanking ranking, std::size_t groupCap) {
    std::array<std::vector<std::size_t>, kGroups> groups;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const int group = groupOf(paths[i]);
        if (group >= 0) groups[static_cast<std::size_t>(group)].push_back(i);
    }
    std::vector<std::size_t> kept;
    kept.reserve(std::min(paths.size(), kGroups * groupCap));
    for (std::size_t g = 0; g < kGroups; ++g) {
        const int edits = g == 3 ? 0 : static_cast<int>(g);
        auto& group = groups[g];
        std::stable_sort(group.begin(), group.end(), [&](std::size_t ia, std::size_t ib) {
            const RecoveryPath& a = paths[ia];
            const RecoveryPath& b = paths[ib];
            if (a.corrections != b.corrections) return a.corrections < b.corrections;
            if (ranking == PathRanking::mixedCorrection) {
                if (a.score != b.score) return a.score > b.score;
            } else if (edits == 0) {
                if (syllables[ia] != syllables[ib]) return syllables[ia] < syllables[ib];
                if (baseScore(a, ranking) != baseScore(b, ranking)) return baseScore(a, ranking) > baseScore(b, ranking);
            } else if (correctedScore(a, ranking) != correctedScore(b, ranking)) {
                return correctedScore(a, ranking) > correctedScore(b, ranking);
            }
            return a.text < b.text;
        });
        const std::size_t first = kept.size();
        for (const std::size_t i : group) {
            if (kept.size() - first == groupCap) break;
            // Only kept paths count as seen, and a group keeps at most a cap's worth.
            const RecoveryPath& path = paths[i];
            const bool seen =
                std::any_of(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end(), [&](std::size_t k) {
                    return paths[k].repeatedKeys == path.repeatedKeys && paths[k].text == path.text;
                });
            if (!seen) kept.push_back(i);
        }
    }
    return kept;
}

void retainPaths(std::vector<RecoveryPath>& paths, PathRanking ranking, std::size_t groupCap) {
    std::vector<std::size_t> syllables;
    syllables.reserve(paths.size());
    for (const RecoveryPath& path : paths) syllables.push_back(path.reading.size());
    std::vector<RecoveryPath> kept;
    for (const std::size_t i : retainedIndices(paths, syllables, ranking, groupCap)) kept.push_back(std::move(paths[i]));
    paths = std::move(kept);
}

}  // namespace orvane::engine
