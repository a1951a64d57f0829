// Typing and alignment costs, the learning bonus and the unified score,
// against values worked out by hand.
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/algo/alignment_cost.h"
#include "macos/DizadUzazar/engine/scoring/candidate_scorer.h"
#include "macos/DizadUzazar/engine/scoring/learning_bonus.h"

namespace orvane::engine {
namespace {

TEST(TypingCostTest, PricesOnePieceAgainstOneSyllable) {
    struct Case {
        const char* piece;
        const char* syllable;
        std::optional<double> cost;
    };
    const Case cases[] = {
        {"zhang", "zhang", 0.0},
        {"zh", "zhang", 0.5 + 0.25 * 3},  // abbreviation
        {"z", "zhuang", 1.75},
        {"zhangg", "zhang", 3.5},  // extra letter
        {"zhag", "zhang", 3.5},    // missing letter inside
        {"zhnag", "zhang", 2.5},   // swapped neighbours
        {"zhong", "zhang", 4.5},   // one wrong letter
        {"zhnga", "zhang", std::nullopt},
        {"zhangxx", "zhang", std::nullopt},  // two letters too many
        {"zhoag", "zhang", std::nullopt},    // two letters differ, not a swap
        {"hzanx", "zhang", std::nullopt},    // a swap and a wrong letter
        {"ahng", "zhang", std::nullopt},     // one shorter but no single deletion
    };
    for (const Case& c : cases) EXPECT_EQ(typingCost(c.piece, c.syllable), c.cost) << c.piece << " for " << c.syllable;
}

TEST(AlignmentCostTest, FindsTheCheapestSplit) {
    using Reading = std::vector<std::string>;
    EXPECT_EQ(alignmentCost("", {}, {}, neverCancelled), 0.0);
    EXPECT_EQ(alignmentCost("a", {}, {}, neverCancelled), std::nullopt);
    EXPECT_EQ(alignmentCost("ab", {}, Reading{"a", "b", "c"}, neverCancelled), std::nullopt);  // more syllables than letters
    EXPECT_EQ(alignmentCost("nihao", {}, Reading{"ni", "hao"}, neverCancelled), 0.0);
    EXPECT_EQ(alignmentCost("nh", {}, Reading{"ni", "hao"}, neverCancelled), 0.75 + 1.0);
    // zhnagguo: swapped zhang (2.5) + guo (0)
    EXPECT_EQ(alignmentCost("zhnagguo", {}, Reading{"zhang", "guo"}, neverCancelled), 2.5);
    // The separator at 2 forces xi + an; the one-syllable xian cannot cross it.
    EXPECT_EQ(alignmentCost("xian", {2}, Reading{"xi", "an"}, neverCancelled), 0.0);
    EXPECT_EQ(alignmentCost("xian", {2}, Reading{"xian"}, neverCancelled), std::nullopt);
    EXPECT_EQ(alignmentCost("xian", {}, Reading{"xian"}, neverCancelled), 0.0);
    // A syllable covers at most seven letters.
    EXPECT_EQ(alignmentCost("zhuangg", {}, Reading{"zhuang"}, neverCancelled), 3.5);
    EXPECT_EQ(alignmentCost("zhuanggg", {}, Reading{"zhuang"}, neverCancelled), std::nullopt);
    EXPECT_EQ(alignmentCost("nihao", {}, Reading{"ni", "hao"}, [] { return true; }), std::nullopt);
}

TEST(LearningBonusTest, GrowsWithChoicesUpToItsCap) {
    const LearnedCounts learned{{"nihao", {{"你好", 1}, {"尼好", 53}, {"拟好", 54}, {"泥好", 500}, {"逆号", -3}}}};
    EXPECT_EQ(learningBonus(learned, "nihao", "呢好"), 0);
    EXPECT_EQ(learningBonus(learned, "nihao", "逆号"), 0);
    EXPECT_DOUBLE_EQ(learningBonus(learned, "nihao", "你好"), 2 * std::log(2.0));
    EXPECT_DOUBLE_EQ(learningBonus(learned, "nihao", "尼好"), 2 * std::log(54.0));
    EXPECT_EQ(learningBonus(learned, "nihao", "拟好"), 8.0);
    EXPECT_EQ(learningBonus(learned, "nihao", "泥好"), 8.0);
    EXPECT_EQ(learningBonus(learned, "zhongguo", "你好"), 0);
}

// A model without count tables: every character probability is its unigram,
// (w + 1) / (V + W) with V = 2 characters and W = 3 + 1 their weights.
class UnifiedScoreTest : public ::testing::Test {
protected:
    UnifiedScoreTest()
        : model_(ContextModelTables{}, LexiconCharacterStatistics{{{U'你', 3}, {U'好', 1}}, 100.0}),
          scorer_(model_, cache_, learned_,
                  [this](std::string_view reading, std::string_view text, const std::function<void(const Entry&)>& visit) {
                      ++lookups_;
                      const auto found = words_.find(std::string(reading));
                      if (found == words_.end()) return;
                      for (const Entry& entry : found->second) {
                          if (entry.text == text) visit(entry);
                      }
                  }) {}

    MacOSPinyinCandidate candidate(std::string text, std::vector<std::string> reading) const {
        MacOSPinyinCandidate c;
        c.text = std::move(text);
        c.reading = std::move(reading);
        c.consumed = 5;
        c.kind = MacOSPinyinCandidate::Kind::exact;
        return c;
    }

    const double uNi_ = 4.0 / 6;
    const double uHao_ = 2.0 / 6;
    std::map<std::string, std::vector<Entry>> words_{
        {"ni", {{"ni", {"ni"}, "你", 9}}},
        {"hao", {{"hao", {"hao"}, "好", 4}, {"hao", {"hao"}, "号", 4}}},
        {"nihao", {{"nihao", {"ni", "hao"}, "你好", 99}}},
    };
    ContextModel model_;
    ModelWordCache cache_;
    LearnedCounts learned_;
    int lookups_ = 0;
    CandidateScorer scorer_;
};

TEST_F(UnifiedScoreTest, TakesTheBestSplitMinusTheTypingCost) {
    // Whole word: ln(100) - ln(100) + 0.6 (ln u(你) + ln u(好)).
    const double whole = 0.6 * (std::log(uNi_) + std::log(uHao_));
    // Two words: ln 10 - ln 100 + 0.6 ln u(你) + ln 5 - ln 100 + 0.6 ln(0.9 u(好) + 0.1 u(好)); lower.
    const double split = std::log(10.0) - std::log(100.0) + 0.6 * std::log(uNi_) + std::log(5.0) - std::log(100.0) +
                         0.6 * std::log(uHao_);
    ASSERT_LT(split, whole);
    const auto exact = scorer_.unifiedScore(candidate("你好", {"ni", "hao"}), "nihao", {}, "", neverCancelled);
    ASSERT_TRUE(exact);
    EXPECT_NEAR(*exact, whole, 1e-12);
    // Abbreviated typing costs 0.75 + 1.0.
    const auto abbreviated = scorer_.unifiedScore(candidate("你好", {"ni", "hao"}), "nh", {}, "", neverCancelled);
    ASSERT_TRUE(abbreviated);
    EXPECT_NEAR(*abbreviated, whole - 1.75, 1e-12);
    EXPECT_EQ(cache_.size(), 3u);  // 你, 好 after 你, 你好: each scored once
}

TEST_F(UnifiedScoreTest, AddsTheLearningBonus) {
    learned_["nihao"]["你好"] = 1;
    const auto score = scorer_.unifiedScore(candidate("你好", {"ni", "hao"}), "nihao", {}, "", neverCancelled);
    ASSERT_TRUE(score);
    EXPECT_NEAR(*score, 0.6 * (std::log(uNi_) + std::log(uHao_)) + 2 * std::log(2.0), 1e-12);
}

TEST_F(UnifiedScoreTest, ScoresOnlyWhatSplitsIntoLexiconWords) {
    // One character per syllable, or nothing.
    EXPECT_EQ(scorer_.unifiedScore(candidate("你好", {"nihao"}), "nihao", {}, "", neverCancelled), std::nullopt);
    // 好 exists, but not under the reading ni.
    EXPECT_EQ(scorer_.unifiedScore(candidate("好好", {"ni", "hao"}), "nihao", {}, "", neverCancelled), std::nullopt);
    // The reading must fit the typing.
    EXPECT_EQ(scorer_.unifiedScore(candidate("你好", {"ni", "hao"}), "zhongguo", {}, "", neverCancelled), std::nullopt);
    EXPECT_EQ(scorer_.unifiedScore(candidate("你好", {"ni", "hao"}), "nihao", {}, "", [] { return true; }),
              std::nullopt);
    // Nothing to split: 0 minus the typing cost.
    EXPECT_EQ(scorer_.unifiedScore(candidate("", {}), "", {}, "", neverCancelled), 0.0);
}

TEST_F(UnifiedScoreTest, ContextChangesOnlyTheFirstCharacterMix) {
    // After 你, the first character mixes 0.9 of its n-gram estimate (here the
    // unigram again) with 0.1 of the unigram: the same value, but a new cache key.
    const auto score = scorer_.unifiedScore(candidate("好", {"hao"}), "hao", {}, "你", neverCancelled);
    ASSERT_TRUE(score);
    EXPECT_NEAR(*score, std::log(5.0) - std::log(100.0) + 0.6 * std::log(uHao_), 1e-12);
    EXPECT_TRUE(cache_.find("你:hao:好"));
}

}  // namespace
}  // namespace orvane::engine
