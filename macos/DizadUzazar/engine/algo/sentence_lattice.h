// Sentences built word by word over letter positions, kept to a small beam.
#pragma once

#include <cassert>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/records/entry.h"

namespace orvane::engine {

// One sentence from position 0 to the position it is stored under.
struct LatticePath {
    std::string text;                  // the words so far, concatenated
    std::vector<std::string> reading;  // their syllables, in order
    double score = 0;                  // the sum of the word scores
    int blocks = 0;                    // the number of words
    double weakestLink = std::numeric_limits<double>::infinity();  // lowest word score; infinite at the start
};

// Knows positions, words and scores, not how letters become words: the caller
// chooses the words of each span and how each scores after a path.
//
// Invariant (checked in debug builds): every list is sorted by score
// descending, ties by text ascending, holds no two paths of the same text and
// at most kPathsKept paths.
class SentenceLattice {
public:
    static constexpr std::size_t kWordsExtended = 8;  // of each span's words, the first 8 extend paths
    static constexpr std::size_t kPathsExtended = 6;  // of each position's paths, the first 6 are extended
    static constexpr std::size_t kPathsKept = 8;

    // Scores `word` placed after `path`.
    using WordScore = std::function<double(const Entry& word, const LatticePath& path)>;

    // Holds only the start path, at position 0.
    SentenceLattice();

    // The paths ending at `position`, best first; empty when none.
    std::span<const LatticePath> pathsAt(int position) const;
    bool hasPathsAt(int position) const { return !pathsAt(position).empty(); }

    // Extends the first paths at `start` by the first words, stores the new
    // paths at `end` and prunes that list.
    void extend(int start, int end, std::span<const Entry* const> words, const WordScore& score);

    // Drops the lists after `position`.
    void keepThrough(int position);

private:
    void prune(std::vector<LatticePath>& paths) const;
    bool isPruned(const std::vector<LatticePath>& paths) const;

    std::map<int, std::vector<LatticePath>> paths_;
};

}  // namespace orvane::engine
