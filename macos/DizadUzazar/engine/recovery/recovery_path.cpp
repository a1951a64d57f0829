// How recovery paths rank, and pruning a list of them in place.
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"

#include <algorithm>
#include <array>

#include "macos/DizadUzazar/engine/recovery/path_pruner.h"
#include "macos/DizadUzazar/engine/text/fnv1a.h"

namespace orvane::engine {

double correctedScore(const RecoveryPath& path, PathRanking ranking) {
    return baseScore(path.score, path.literalScore, ranking) - path.abbreviationCost;
}

int PathText::compare(const PathText& other) const {
    // Paths that grew from one path, or from paths of equal length, split
    // where the words begin: the pieces then compare in turn.
    if (before.size() == other.before.size()) {
        if (const int order = before.compare(other.before); order != 0) return order;
        return word.compare(other.word);
    }
    // Compare what the current pieces of both sides have in common, then
    // move on to the next piece of whichever side ran out.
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

void retainPaths(std::vector<RecoveryPath>& paths, PathRanking ranking, std::size_t groupCap) {
    std::vector<std::size_t> syllables;
    std::vector<PathText> texts;
    std::vector<std::uint64_t> textHashes;
    syllables.reserve(paths.size());
    texts.reserve(paths.size());
    textHashes.reserve(paths.size());
    for (const RecoveryPath& path : paths) {
        syllables.push_back(path.reading.size());
        texts.push_back({path.text, {}});
        textHashes.push_back(fnv1a(path.text));
    }
    std::vector<RecoveryPath> kept;
    PathPruner pruner;
    for (const std::size_t i : pruner.retained(paths, syllables, texts, textHashes, ranking, groupCap)) {
        kept.push_back(std::move(paths[i]));
    }
    paths = std::move(kept);
}

}  // namespace orvane::engine
