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

void retainPaths(std::vector<RecoveryPath>& paths, PathRanking ranking, std::size_t groupCap) {
    // Sorting pointers and moving each kept path once: most paths are cut.
    std::array<std::vector<RecoveryPath*>, kGroups> groups;
    for (RecoveryPath& path : paths) {
        const int group = groupOf(path);
        if (group >= 0) groups[static_cast<std::size_t>(group)].push_back(&path);
    }
    std::vector<RecoveryPath> kept;
    kept.reserve(std::min(paths.size(), kGroups * groupCap));
    for (std::size_t g = 0; g < kGroups; ++g) {
        const int edits = g == 3 ? 0 : static_cast<int>(g);
        auto& group = groups[g];
        std::stable_sort(group.begin(), group.end(), [&](const RecoveryPath* pa, const RecoveryPath* pb) {
            const RecoveryPath& a = *pa;
            const RecoveryPath& b = *pb;
            if (a.corrections != b.corrections) return a.corrections < b.corrections;
            if (ranking == PathRanking::mixedCorrection) {
                if (a.score != b.score) return a.score > b.score;
            } else if (edits == 0) {
                if (a.reading.size() != b.reading.size()) return a.reading.size() < b.reading.size();
                if (baseScore(a, ranking) != baseScore(b, ranking)) return baseScore(a, ranking) > baseScore(b, ranking);
            } else if (correctedScore(a, ranking) != correctedScore(b, ranking)) {
                return correctedScore(a, ranking) > correctedScore(b, ranking);
            }
            return a.text < b.text;
        });
        const std::size_t first = kept.size();
        for (RecoveryPath* path : group) {
            if (kept.size() - first == groupCap) break;
            // Only kept paths count as seen, and a group keeps at most a cap's worth.
            const bool seen = std::any_of(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end(),
                                          [&](const RecoveryPath& other) {
                                              return other.repeatedKeys == path->repeatedKeys && other.text == path->text;
                                          });
            if (!seen) kept.push_back(std::move(*path));
        }
    }
    paths = std::move(kept);
}

}  // namespace orvane::engine
