// Pruning of recovery paths: repair groups, their order, caps and duplicates.
#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/recovery/path_frontier.h"
#include "macos/DizadUzazar/engine/recovery/path_pruner.h"
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"
#include "macos/DizadUzazar/engine/text/fnv1a.h"

namespace orvane::engine {
namespace {

RecoveryPath path(std::string text, double score, int edits = 0, int mixedCorrections = 0) {
    RecoveryPath p;
    p.text = std::move(text);
    p.reading = {"x"};
    p.score = score;
    p.literalScore = score;
    p.edits = edits;
    p.mixedCorrections = mixedCorrections;
    return p;
}

std::vector<std::string> texts(const std::vector<RecoveryPath>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.text);
    return out;
}

TEST(RecoveryPruningTest, GroupsComeInRepairOrderEachCappedAndPathsOfNoGroupGo) {
    std::vector<RecoveryPath> paths = {
        path("m1", 9, 0, 1), path("e2", 8, 2), path("e1a", 7, 1), path("c1", 1), path("c2", 2),
        path("c3", 3), path("c4", 4), path("c5", 5), path("e1b", 9, 1), path("both", 99, 1, 1),
        path("three", 99, 3),
    };
    retainPaths(paths, PathRanking::lexical, 4);
    // Clean first (best four of five), then one edit, two edits, one mixed correction.
    EXPECT_EQ(texts(paths), (std::vector<std::string>{"c5", "c4", "c3", "c2", "e1b", "e1a", "e2", "m1"}));
}

TEST(RecoveryPruningTest, OrderWithinAGroup) {
    struct Case {
        const char* name;
        PathRanking ranking;
        std::vector<RecoveryPath> paths;
        std::vector<std::string> kept;
    };
    auto withSyllables = [](RecoveryPath p, int count) {
        p.reading.assign(static_cast<std::size_t>(count), "x");
        return p;
    };
    auto withCorrections = [](RecoveryPath p, int count) {
        p.corrections = count;
        return p;
    };
    auto withAbbreviation = [](RecoveryPath p, double cost) {
        p.abbreviationCost = cost;
        return p;
    };
    auto withLiteral = [](RecoveryPath p, double literal) {
        p.literalScore = literal;
        return p;
    };
    const Case cases[] = {
        {"fewer one-letter corrections before any score", PathRanking::lexical,
         {withCorrections(path("a", 50), 1), path("b", 1)}, {"b", "a"}},
        {"clean paths: fewer syllables before a better score", PathRanking::lexical,
         {withSyllables(path("a", 50), 3), withSyllables(path("b", 1), 2)}, {"b", "a"}},
        {"corrected paths: score less the abbreviation charge", PathRanking::lexical,
         {withAbbreviation(path("a", 10, 1), 6), path("b", 5, 1)}, {"b", "a"}},
        {"literal ranking reads the literal score", PathRanking::literal,
         {withLiteral(path("a", 10), 0), withLiteral(path("b", 0), 10)}, {"b", "a"}},
        {"mixed correction ranks by score alone", PathRanking::mixedCorrection,
         {withSyllables(path("a", 10), 3), withSyllables(path("b", 1), 1)}, {"a", "b"}},
        {"ties go by text", PathRanking::lexical, {path("b", 1), path("a", 1)}, {"a", "b"}},
    };
    for (Case c : cases) {
        retainPaths(c.paths, c.ranking, 4);
        EXPECT_EQ(texts(c.paths), c.kept) << c.name;
    }
}

TEST(RecoveryPruningTest, DuplicatesCollapseUnlessOneSkippedADoubledKey) {
    RecoveryPath skipped = path("你", 1);
    skipped.repeatedKeys = 1;
    RecoveryPath corrected = path("你", 5);
    corrected.corrections = 1;
    std::vector<RecoveryPath> paths = {path("你", 2), corrected, skipped, path("你", 3)};
    retainPaths(paths, PathRanking::lexical, 4);
    // The uncorrected 你 with the better score stays, and so does the skip.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].score, 3);
    EXPECT_EQ(paths[0].repeatedKeys, 0);
    EXPECT_EQ(paths[1].repeatedKeys, 1);
}

TEST(RecoveryPruningTest, TheCapCountsDistinctTexts) {
    std::vector<RecoveryPath> paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back(path("a", 10 + i));
        paths.push_back(path(std::string(1, static_cast<char>('b' + i)), i));
    }
    retainPaths(paths, PathRanking::lexical, 4);
    EXPECT_EQ(texts(paths), (std::vector<std::string>{"a", "g", "f", "e"}));
}

// Many copies of the best text push the other texts far down the order: the
// cap still fills with the next distinct texts in rank order. Of equal paths
// (same rank, same text), the first added stays.
TEST(RecoveryPruningTest, DuplicatesPastTheFrontStillLeaveTheNextTextsInOrder) {
    std::vector<RecoveryPath> paths;
    for (int i = 0; i < 5; ++i) paths.push_back(path(std::string(1, static_cast<char>('p' + i)), i));  // p0 .. t4
    for (int i = 0; i < 12; ++i) paths.push_back(path("a", 20));
    paths[5].reading = {"first"};
    for (int i = 0; i < 5; ++i) paths.push_back(path(std::string(1, static_cast<char>('k' + i)), 0.5 + i));  // k.5 .. o4.5
    retainPaths(paths, PathRanking::lexical, 4);
    EXPECT_EQ(texts(paths), (std::vector<std::string>{"a", "o", "t", "n"}));
    EXPECT_EQ(paths[0].reading, (std::vector<std::string>{"first"}));
}

// The frontier may call a path cut only where pruning would drop it: over
// random paths noted one by one, many of one text split at different places
// and some set apart by a skipped key, every probe it cuts, added last, is
// one the pruner does not keep.
TEST(PathFrontierTest, APathItCutsIsOneThePrunerDrops) {
    std::mt19937 random(7);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::vector<std::string> words = {"你", "好", "你好", "我", "们", "我们"};
    const std::vector<PathRanking> rankings = {PathRanking::lexical, PathRanking::literal,
                                               PathRanking::mixedCorrection};
    std::size_t probes = 0;
    std::size_t cuts = 0;
    for (int round = 0; round < 400; ++round) {
        const std::size_t cap = 1 + pick(4);
        const PathRanking ranking = rankings[pick(rankings.size())];
        const std::size_t count = 1 + pick(24);
        // A path's text is what it grew from and a word, as the search gives it.
        std::vector<std::pair<std::string, std::string>> pieces;
        std::vector<RecoveryPath> paths;
        std::vector<std::size_t> syllables;
        for (std::size_t i = 0; i <= count; ++i) {
            std::string text;
            for (std::size_t w = 0, n = 1 + pick(3); w < n; ++w) text += words[pick(words.size())];
            const std::size_t cut = pick(text.size() / 3 + 1) * 3;
            pieces.emplace_back(text.substr(0, cut), text.substr(cut));
            const bool mixed = pick(4) == 0;
            RecoveryPath p = path(text, static_cast<double>(pick(6)), mixed ? 0 : static_cast<int>(pick(3)),
                                  mixed ? 1 : 0);
            p.literalScore = static_cast<double>(pick(6));
            p.abbreviationCost = static_cast<double>(pick(2));
            p.corrections = static_cast<int>(pick(4) == 0);
            p.repeatedKeys = static_cast<int>(pick(5) == 0);
            paths.push_back(p);
            syllables.push_back(1 + pick(3));
        }
        std::vector<PathText> texts;
        for (const auto& [before, word] : pieces) texts.push_back({before, word});
        const auto groupOf = [&](std::size_t i) { return repairGroup(paths[i].edits, paths[i].mixedCorrections); };
        const auto keyOf = [&](std::size_t i) {
            return rankKey(rankOf(paths[i], syllables[i]), ranking, groupOf(i));
        };
        std::vector<std::uint64_t> hashes;
        for (const auto& [before, word] : pieces) hashes.push_back(fnv1a(word, fnv1a(before)));
        PathFrontier frontier;
        frontier.reset(cap);
        for (std::size_t i = 0; i < count; ++i) {
            frontier.note(groupOf(i), keyOf(i), paths[i].repeatedKeys, hashes[i], texts[i]);
        }
        // The last path is the probe.
        ++probes;
        if (!frontier.surelyCut(groupOf(count), keyOf(count))) continue;
        ++cuts;
        PathPruner pruner;
        const std::span<const std::size_t> kept = pruner.retained(paths, syllables, texts, hashes, ranking, cap);
        EXPECT_EQ(std::find(kept.begin(), kept.end(), count), kept.end()) << "round " << round;
    }
    EXPECT_GT(cuts, probes / 5);
}

// A word adds the same to every path's rank. Where the terms a ranking reads
// are the same in the old group and the new one, paths keep their order.
TEST(RecoveryPruningTest, ShiftedRanksKeepTheirOrderAcrossGroupsThatReadTheSameTerms) {
    std::mt19937 random(11);
    const auto draw = [&](int most) { return static_cast<int>(random() % static_cast<unsigned>(most + 1)); };
    const auto rank = [&] {
        return PathRank{draw(1), static_cast<std::size_t>(1 + draw(3)), static_cast<double>(draw(8)),
                        static_cast<double>(draw(8)), static_cast<double>(draw(3))};
    };
    const auto shifted = [](PathRank r, const PathRank& by) {
        return PathRank{r.corrections + by.corrections, r.syllables + by.syllables, r.score + by.score,
                        r.literalScore + by.literalScore, r.abbreviationCost + by.abbreviationCost};
    };
    int kept = 0;
    int broken = 0;
    for (const PathRanking ranking : {PathRanking::lexical, PathRanking::literal, PathRanking::mixedCorrection}) {
        for (int from = 0; from < static_cast<int>(kRepairGroups); ++from) {
            for (int to = 0; to < static_cast<int>(kRepairGroups); ++to) {
                bool orderHeld = true;
                for (int trial = 0; trial < 200; ++trial) {
                    const PathRank a = rank();
                    const PathRank b = rank();
                    const PathRank by = rank();
                    if (compareRankKeys(rankKey(a, ranking, from), rankKey(b, ranking, from)) > 0) continue;
                    orderHeld = orderHeld && compareRankKeys(rankKey(shifted(a, by), ranking, to),
                                                             rankKey(shifted(b, by), ranking, to)) <= 0;
                }
                if (ranksByTheSameTerms(from, to, ranking)) {
                    EXPECT_TRUE(orderHeld) << static_cast<int>(ranking) << ": " << from << " to " << to;
                    ++kept;
                } else {
                    broken += orderHeld ? 0 : 1;
                }
            }
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(broken, 0);  // the other pairs really can reorder paths
}

// Pruning ranks paths still being built by their text as two pieces: every
// way of cutting two texts must order, equate and hash them as the joined
// strings.
TEST(RecoveryPruningTest, TextsInTwoPiecesCompareAsTheJoinedTexts) {
    const std::vector<std::string> texts = {"", "a", "ab", "abc", "abd", "b", "ba", "z", "你", "你好", "你们", "\x7f\x80"};
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const int expected = sign(a.compare(b));
            for (std::size_t i = 0; i <= a.size(); ++i) {
                for (std::size_t j = 0; j <= b.size(); ++j) {
                    const std::string_view left(a);
                    const std::string_view right(b);
                    const PathText x{left.substr(0, i), left.substr(i)};
                    const PathText y{right.substr(0, j), right.substr(j)};
                    EXPECT_EQ(sign(x.compare(y)), expected) << a << " cut at " << i << ", " << b << " cut at " << j;
                    EXPECT_EQ(x == y, a == b) << a << " cut at " << i << ", " << b << " cut at " << j;
                    // Pruning and the frontier tell texts apart by this hash first.
                    EXPECT_EQ(fnv1a(x.word, fnv1a(x.before)), fnv1a(a))
                        << a << " cut at " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace orvane::engine
