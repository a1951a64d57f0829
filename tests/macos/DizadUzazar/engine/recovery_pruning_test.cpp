// Pruning of recovery paths: repair groups, their order, caps and duplicates.
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/recovery/path_pruner.h"
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"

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

// The cut-off a full group leaves is the rank of the last path it kept, after
// duplicates are skipped; a group short of its cap leaves none.
TEST(RecoveryPruningTest, AFullGroupLeavesTheRankOfItsLastKeptPath) {
    const std::vector<RecoveryPath> paths = {path("a", 9), path("a", 8), path("b", 7), path("c", 6),
                                             path("d", 5), path("e", 1, 1)};
    std::vector<std::size_t> syllables(paths.size(), 1);
    std::vector<PathText> texts;
    for (const RecoveryPath& p : paths) texts.push_back({p.text, {}});
    PathPruner pruner;
    const std::span<const std::size_t> kept = pruner.retained(paths, syllables, texts, PathRanking::lexical, 3);
    EXPECT_EQ(std::vector<std::size_t>(kept.begin(), kept.end()), (std::vector<std::size_t>{0, 2, 3, 5}));
    const auto& lastKept = pruner.lastKept();
    ASSERT_TRUE(lastKept[0].has_value());
    EXPECT_EQ(lastKept[0]->value, 6);  // "c": the second "a" was skipped, not counted
    EXPECT_FALSE(lastKept[1].has_value());
    EXPECT_FALSE(lastKept[2].has_value());
    EXPECT_FALSE(lastKept[3].has_value());
}

// Pruning ranks paths still being built by their text as two pieces: every
// way of cutting two texts must order and equate them as the joined strings.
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
                }
            }
        }
    }
}

}  // namespace
}  // namespace orvane::engine
