// Path extension and the per-position beam.
#include "macos/DizadUzazar/engine/algo/sentence_lattice.h"

#include <algorithm>
#include <set>

namespace orvane::engine {
namespace {

bool ranksBefore(const LatticePath& a, const LatticePath& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.text < b.text;
}

}  // namespace

SentenceLattice::SentenceLattice() { paths_[0].push_back(LatticePath{}); }

std::span<const LatticePath> SentenceLattice::pathsAt(int position) const {
    const auto found = paths_.find(position);
    if (found == paths_.end()) return {};
    return found->second;
}

void SentenceLattice::extend(int start, int end, std::span<const Entry* const> words, const WordScore& score) {
    assert(start < end);
    const auto from = paths_.find(start);
    if (from == paths_.end() || words.empty()) return;
    // start < end, so the list read is never the one appended to, and a map
    // keeps both references valid while `end` is inserted.
    const std::vector<LatticePath>& sources = from->second;
    std::vector<LatticePath>& targets = paths_[end];
    const std::size_t wordCount = std::min(words.size(), kWordsExtended);
    const std::size_t pathCount = std::min(sources.size(), kPathsExtended);
    // The list at `end` is pruned, so once it is full a new path scoring
    // below its last one would sort behind eight distinct texts and be cut:
    // it need not be built. (Equal scores still compete on their text.)
    const double entryBar =
        targets.size() >= kPathsKept ? targets[kPathsKept - 1].score : -std::numeric_limits<double>::infinity();
    for (std::size_t w = 0; w < wordCount; ++w) {
        const Entry& word = *words[w];
        for (std::size_t p = 0; p < pathCount; ++p) {
            const LatticePath& path = sources[p];
            const double wordScore = score(word, path);
            if (path.score + wordScore < entryBar) continue;
            LatticePath extended;
            extended.text = path.text + word.text;
            extended.reading = path.reading;
            extended.reading.insert(extended.reading.end(), word.syllables.begin(), word.syllables.end());
            extended.score = path.score + wordScore;
            extended.blocks = path.blocks + 1;
            extended.weakestLink = std::min(wordScore, path.weakestLink);
            targets.push_back(std::move(extended));
        }
    }
    prune(targets);
}

void SentenceLattice::keepThrough(int position) { paths_.erase(paths_.upper_bound(position), paths_.end()); }

void SentenceLattice::prune(std::vector<LatticePath>& paths) const {
    std::stable_sort(paths.begin(), paths.end(), ranksBefore);
    std::vector<LatticePath> kept;
    kept.reserve(kPathsKept);
    for (LatticePath& path : paths) {
        if (kept.size() == kPathsKept) break;
        // At most eight kept paths: a scan beats hashing the texts.
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const LatticePath& k) { return k.text == path.text; });
        if (!seen) kept.push_back(std::move(path));
    }
    paths = std::move(kept);
    assert(isPruned(paths));
}

bool SentenceLattice::isPruned(const std::vector<LatticePath>& paths) const {
    std::set<std::string> texts;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!texts.insert(paths[i].text).second) return false;
        if (i > 0 && ranksBefore(paths[i], paths[i - 1])) return false;
    }
    return paths.size() <= kPathsKept;
}

}  // namespace orvane::engine
