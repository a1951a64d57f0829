// Pruning of recovery paths by repair group.
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"

#include <algorithm>
#include <array>
#include <set>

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
    std::array<std::vector<RecoveryPath>, kGroups> groups;
    for (RecoveryPath& path : paths) {
        const int group = groupOf(path);
        if (group >= 0) groups[static_cast<std::size_t>(group)].push_back(std::move(path));
    }
    paths.clear();
    for (std::size_t g = 0; g < kGroups; ++g) {
        const int edits = g == 3 ? 0 : static_cast<int>(g);
        auto& group = groups[g];
        std::stable_sort(group.begin(), group.end(), [&](const RecoveryPath& a, const RecoveryPath& b) {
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
        std::set<std::string> seen;
        std::size_t kept = 0;
        for (RecoveryPath& path : group) {
            if (kept == groupCap) break;
            if (!seen.insert(std::to_string(path.repeatedKeys) + ":" + path.text).second) continue;
            paths.push_back(std::move(path));
            ++kept;
        }
    }
}

}  // namespace orvane::engine
