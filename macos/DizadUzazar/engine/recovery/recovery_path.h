// One partial sentence of the recovery search and how paths are pruned.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

// Built word by word from the start of the letters; ends at some offset.
struct RecoveryPath {
    std::string text;                  // the words so far, concatenated
    std::vector<std::string> reading;  // their syllables, in order
    double score = 0;                  // word scores less penalties
    int corrections = 0;               // words taken from single-syllable corrections
    int repeatedKeys = 0;              // 1 once a doubled key has been skipped
    int edits = 0;                     // words taken from multi-syllable corrections
    double literalScore = 0;           // as score, charging the full word penalty for every word
    double abbreviationCost = 0;       // for letters of a word's full pinyin that were not typed
    int mixedCorrections = 0;          // corrections counted by mixed matches

    friend bool operator==(const RecoveryPath&, const RecoveryPath&) = default;
};

// Which score ranks paths within a repair group.
enum class PathRanking {
    lexical,        // fewest syllables first for clean paths, then the score
    literal,        // as lexical, on the literal score (corrections-only recovery)
    mixedCorrection,  // the score alone: mixed corrections are compared by the model
};

inline constexpr std::size_t kRepairGroups = 4;

// The repair group of a path with these repairs: 0 to 2 for that many
// multi-syllable corrections, 3 for one mixed correction, -1 for none (more
// than one kind of repair).
inline int repairGroup(int edits, int mixedCorrections) {
    if (mixedCorrections == 0 && edits >= 0 && edits <= 2) return edits;
    if (mixedCorrections == 1 && edits == 0) return 3;
    return -1;
}

// Everything that orders two paths of one repair group but their text, the
// last tie-break.
struct PathRank {
    int corrections = 0;
    std::size_t syllables = 0;  // of the path's reading
    double score = 0;
    double literalScore = 0;
    double abbreviationCost = 0;
};

inline PathRank rankOf(const RecoveryPath& path, std::size_t syllables) {
    return {path.corrections, syllables, path.score, path.literalScore, path.abbreviationCost};
}

// A rank reduced to what `ranking` reads of it in one repair group: paths
// with fewer corrections go first, then those with fewer syllables, then the
// higher value. Pruning sorts by these, worked out once per path.
struct RankKey {
    int corrections = 0;
    std::size_t syllables = 0;  // 0 where the group does not count syllables
    double value = 0;
};

// The score `ranking` orders by: the literal one for corrections-only recovery.
inline double baseScore(double score, double literalScore, PathRanking ranking) {
    return ranking == PathRanking::literal ? literalScore : score;
}

inline RankKey rankKey(const PathRank& rank, PathRanking ranking, int group) {
    // Mixed corrections are compared by the model's score alone.
    if (ranking == PathRanking::mixedCorrection) return {rank.corrections, 0, rank.score};
    const double base = baseScore(rank.score, rank.literalScore, ranking);
    // The mixed-correction group ranks as a clean one (no multi-syllable edits).
    if (group == 0 || group == 3) return {rank.corrections, rank.syllables, base};
    return {rank.corrections, 0, base - rank.abbreviationCost};
}

// Whether `ranking` reads the same terms of a path's rank in both groups, so
// that moving every rank alike keeps their order from one group to the other.
inline bool ranksByTheSameTerms(int group, int otherGroup, PathRanking ranking) {
    const auto countsSyllables = [](int g) { return g == 0 || g == 3; };
    return ranking == PathRanking::mixedCorrection || countsSyllables(group) == countsSyllables(otherGroup);
}

// Negative when `a` goes first, positive when `b` does, 0 when only their
// texts can tell; both keys of one ranking and group.
inline int compareRankKeys(const RankKey& a, const RankKey& b) {
    if (a.corrections != b.corrections) return a.corrections < b.corrections ? -1 : 1;
    if (a.syllables != b.syllables) return a.syllables < b.syllables ? -1 : 1;
    return a.value > b.value ? -1 : a.value < b.value ? 1 : 0;
}

// A path's text as the text it grew from and the word it added, ordered and
// compared as the two joined. Paths being built are ranked by these, so only
// the few that pruning keeps ever have their text joined.
struct PathText {
    std::string_view before;
    std::string_view word;

    std::size_t size() const { return before.size() + word.size(); }
    // Negative, 0 or positive as the joined texts compare as strings.
    int compare(const PathText& other) const;
    friend bool operator==(const PathText& a, const PathText& b) { return a.size() == b.size() && a.compare(b) == 0; }
};

// Keeps the paths of one offset in four repair groups, in this order: clean
// (no edits, no mixed correction), one multi-syllable correction, two, and one
// mixed correction; other paths are dropped. Each group is ordered, keeps the
// first path of each skipped-key count and text, and is cut to `groupCap`.
// Keeping the groups apart stops corrected readings from crowding out a
// clean one.
void retainPaths(std::vector<RecoveryPath>& paths, PathRanking ranking, std::size_t groupCap);

// The base score of a path for `ranking` less its abbreviation charge: the
// order of corrected paths and the score of a corrected sentence.
double correctedScore(const RecoveryPath& path, PathRanking ranking);

}  // namespace orvane::engine
