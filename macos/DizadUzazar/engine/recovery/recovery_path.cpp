// Pruning of recovery paths by repair group.
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"

#include <algorithm>
#include <array>

namespace orvane::engine {
namespace {

double baseScore(double score, double literalScore, PathRanking ranking) {
    return ranking == PathRanking::literal ? literalScore : score;
}

int descending(double a, double b) { return a > b ? -1 : a < b ? 1 : 0; }

}  // namespace

int repairGroup(int edits, int mixedCorrections) {
    if (mixedCorrections == 0 && edits >= 0 && edits <= 2) return edits;
    if (mixedCorrections == 1 && edits == 0) return 3;
    return -1;
}

int compareRanks(const PathRank& a, const PathRank& b, PathRanking ranking, int group) {
    if (a.corrections != b.corrections) return a.corrections < b.corrections ? -1 : 1;
    if (ranking == PathRanking::mixedCorrection) return descending(a.score, b.score);
    const double baseA = baseScore(a.score, a.literalScore, ranking);
    const double baseB = baseScore(b.score, b.literalScore, ranking);
    // The mixed-correction group ranks as a clean one (no multi-syllable edits).
    if (group == 0 || group == 3) {
        if (a.syllables != b.syllables) return a.syllables < b.syllables ? -1 : 1;
        return descending(baseA, baseB);
    }
    return descending(baseA - a.abbreviationCost, baseB - b.abbreviationCost);
}

double correctedScore(const RecoveryPath& path, PathRanking ranking) {
    return baseScore(path.score, path.literalScore, ranking) - path.abbreviationCost;
}

int PathText::compare(const PathText& other) const {
    // Walk both joined texts piece by piece; a piece ends no sooner than
    // the shorter of the two pieces it is compared with.
    const std::array<std::string_view, 2> mine{before, word};
    const std::array<std::string_view, 2> theirs{other.before, other.word};
    std::size_t i = 0;
    std::size_t j = 0;
    std::string_view a = mine[0];
    std::string_view b = theirs[0];
    for (;;) {
        if (a.empty() && i == 0) a = mine[++i];
        if (b.empty() && j == 0) b = theirs[++j];
        if (a.empty() || b.empty()) return (a.empty() ? 0 : 1) - (b.empty() ? 0 : 1);
        const std::size_t common = std::min(a.size(), b.size());
        if (const int order = a.substr(0, common).compare(b.substr(0, common)); order != 0) return order;
        a.remove_prefix(common);
        b.remove_prefix(common);
    }
}

PathRank rankOf(const RecoveryPath& path, std::size_t syllables) {
    return {path.corrections, syllables, path.score, path.literalScore, path.abbreviationCost};
}

std::vector<std::size_t> retainedIndices(std::span<const RecoveryPath> paths, std::span<const std::size_t> syllables,
                                         std::span<const PathText> texts, PathRanking ranking, std::size_t groupCap) {
    // The ranks sit beside the indices, so sorting reads a compact array
    // instead of the paths.
    struct Ranked {
        PathRank rank;
        std::size_t index;
    };
    std::array<std::vector<Ranked>, kRepairGroups> groups;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const int group = repairGroup(paths[i].edits, paths[i].mixedCorrections);
        if (group >= 0) groups[static_cast<std::size_t>(group)].push_back({rankOf(paths[i], syllables[i]), i});
    }
    std::vector<std::size_t> kept;
    kept.reserve(std::min(paths.size(), kRepairGroups * groupCap));
    for (std::size_t g = 0; g < kRepairGroups; ++g) {
        auto& group = groups[g];
        // Rank, then text, then the order added: a total order, so sorting
        // only the front gives the front a stable sort of all would.
        const auto before = [&](const Ranked& a, const Ranked& b) {
            const int order = compareRanks(a.rank, b.rank, ranking, static_cast<int>(g));
            if (order != 0) return order < 0;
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
                    return paths[k].repeatedKeys == paths[index].repeatedKeys && texts[k] == texts[index];
                });
            if (!seen) kept.push_back(index);
        }
    }
    return kept;
}

void retainPaths(std::vector<RecoveryPath>& paths, PathRanking ranking, std::size_t groupCap) {
    std::vector<std::size_t> syllables;
    std::vector<PathText> texts;
    syllables.reserve(paths.size());
    texts.reserve(paths.size());
    for (const RecoveryPath& path : paths) {
        syllables.push_back(path.reading.size());
        texts.push_back({path.text, {}});
    }
    std::vector<RecoveryPath> kept;
    for (const std::size_t i : retainedIndices(paths, syllables, texts, ranking, groupCap)) {
        kept.push_back(std::move(paths[i]));
    }
    paths = std::move(kept);
}

}  // namespace orvane::engine
