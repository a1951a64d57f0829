// Pruning of recovery paths by repair group.
#include "macos/DizadUzazar/engine/recovery/path_pruner.h"

#include <algorithm>

namespace orvane::engine {

std::span<const std::size_t> PathPruner::retained(std::span<const RecoveryPath> paths,
                                                  std::span<const std::size_t> syllables,
                                                  std::span<const PathText> texts,
                                                  std::span<const std::uint64_t> textHashes, PathRanking ranking,
                                                  std::size_t groupCap) {
    for (auto& group : groups_) group.clear();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const int group = repairGroup(paths[i].edits, paths[i].mixedCorrections);
        if (group < 0) continue;
        const RankKey key = rankKey(rankOf(paths[i], syllables[i]), ranking, group);
        groups_[static_cast<std::size_t>(group)].push_back({key, i});
    }
    std::vector<std::size_t>& kept = kept_;
    kept.clear();
    for (std::size_t g = 0; g < kRepairGroups; ++g) {
        auto& group = groups_[g];
        // Rank, then text, then the order added: a total order, so sorting
        // only the front gives the front a stable sort of all would.
        const auto before = [&](const Ranked& a, const Ranked& b) {
            if (const int order = compareRankKeys(a.key, b.key); order != 0) return order < 0;
            if (const int text = texts[a.index].compare(texts[b.index]); text != 0) return text < 0;
            return a.index < b.index;
        };
        // A cap's worth plus as many again for duplicates is nearly always enough.
        std::size_t sorted = std::min(group.size(), 2 * groupCap);
        std::partial_sort(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(sorted), group.end(), before);
        const std::size_t first = kept.size();
        for (std::size_t at = 0; at < group.size() && kept.size() - first < groupCap; ++at) {
            if (at == sorted) {
                std::sort(group.begin() + static_cast<std::ptrdiff_t>(sorted), group.end(), before);
                sorted = group.size();
            }
            // Only kept paths count as seen, and a group keeps at most a cap's worth.
            const std::size_t index = group[at].index;
            const bool seen =
                std::any_of(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end(), [&](std::size_t k) {
                    return paths[k].repeatedKeys == paths[index].repeatedKeys && textHashes[k] == textHashes[index] &&
                           texts[k] == texts[index];
                });
            if (seen) continue;
            kept.push_back(index);
        }
    }
    return kept;
}

}  // namespace orvane::engine
