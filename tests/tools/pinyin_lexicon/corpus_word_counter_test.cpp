#include "tools/pinyin_lexicon/corpus_word_counter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace orvane::tools {
namespace {

LexiconRow row(std::string pinyin, std::string word, std::int64_t weight) {
    return {std::move(pinyin), std::string(1, '\1'), std::move(word), weight};
}

// Counts of the given words after splitting `text`.
std::map<std::string, double> countsAfter(const std::vector<LexiconRow>& rows, std::u32string_view text,
                                          const std::vector<std::string>& words, double factor = 1) {
    CorpusWordCounter counter(rows);
    counter.addRun(text, factor);
    std::map<std::string, double> counts;
    for (const auto& word : words) counts[word] = counter.occurrences(word);
    return counts;
}

TEST(CorpusWordCounter, SplitsRunsIntoTheirMostProbableWords) {
    struct Case {
        const char* name;
        std::int64_t pairWeight;    // 北京
        std::int64_t singleWeight;  // 北 and 京 each
        std::map<std::string, double> expected;
    };
    const Case cases[] = {
        {"a common word beats two rare characters", 1000, 10, {{"北京", 1}, {"北", 0}, {"京", 0}}},
        {"two common characters beat a rare word", 1, 1000, {{"北京", 0}, {"北", 1}, {"京", 1}}},
    };
    for (const auto& c : cases) {
        const std::vector<LexiconRow> rows{row("beijing", "北京", c.pairWeight), row("bei", "北", c.singleWeight),
                                           row("jing", "京", c.singleWeight)};
        EXPECT_EQ(countsAfter(rows, U"北京", {"北京", "北", "京"}), c.expected) << c.name;
    }
}

TEST(CorpusWordCounter, CharactersOutsideTheLexiconCountOnlyTowardsTheTotal) {
    const std::vector<LexiconRow> rows{row("wo", "我", 10), row("hui", "会", 10), row("youyong", "游泳", 5),
                                       row("youyongchi", "游泳池", 5)};
    CorpusWordCounter counter(rows);
    // 游泳 is both a word and the prefix of a longer one: the walk must go on past it, and
    // stop at the run's end.
    counter.addRun(U"我会游泳哦", 2.5);
    counter.addRun(U"游泳池", 1);
    EXPECT_DOUBLE_EQ(counter.occurrences("我"), 2.5);
    EXPECT_DOUBLE_EQ(counter.occurrences("游泳"), 2.5);
    EXPECT_DOUBLE_EQ(counter.occurrences("游泳池"), 1);
    EXPECT_DOUBLE_EQ(counter.occurrences("哦"), 0);
    EXPECT_DOUBLE_EQ(counter.totalWords(), 4 * 2.5 + 1);
}

TEST(CorpusWordCounter, EqualSplitsKeepTheLongerLastWord) {
    const std::vector<LexiconRow> rows{row("a", "甲", 10), row("ab", "甲乙", 10), row("bc", "乙丙", 10),
                                       row("c", "丙", 10)};
    EXPECT_EQ(countsAfter(rows, U"甲乙丙", {"甲", "乙丙", "甲乙", "丙"}),
              (std::map<std::string, double>{{"甲", 1}, {"乙丙", 1}, {"甲乙", 0}, {"丙", 0}}));
}

TEST(CorpusWordCounter, AddsOccurrencesSharedAmongReadings) {
    std::vector<LexiconRow> rows{row("hang", "行", 30), row("xing", "行", 10), row("hao", "好", 7),
                                 row("ren", "人", 5)};
    CorpusWordCounter counter(rows);
    counter.addRun(U"行行行行人人人人人人", 1);  // 行 is 4 of 10 words
    // 2 × 1e9 occurrences per 10 words over a divisor of 1e8 is 2 weight per occurrence:
    // 行 gains 8, shared 3:1 by its readings' weights; 人 gains 12; 好 was never seen.
    addCorpusOccurrences(rows, counter, 2.0, 1e8);
    EXPECT_EQ(rows[0].weight, 36);
    EXPECT_EQ(rows[1].weight, 12);
    EXPECT_EQ(rows[2].weight, 7);
    EXPECT_EQ(rows[3].weight, 17);
}

TEST(CorpusWordCounter, AnEmptyCorpusChangesNoWeight) {
    std::vector<LexiconRow> rows{row("hao", "好", 7)};
    const CorpusWordCounter counter(rows);
    addCorpusOccurrences(rows, counter, 2.0, 20);
    EXPECT_EQ(rows[0].weight, 7);
}

}  // namespace
}  // namespace orvane::tools
