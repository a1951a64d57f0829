#include "tools/pinyin_lexicon/corpus_phrase_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace orvane::tools {
namespace {

BalancedSource sourceOf(std::u32string text, double factor) {
    BalancedSource source;
    source.name = "test";
    source.text = std::move(text);
    source.factor = factor;
    return source;
}

std::u32string repeated(std::u32string_view line, int times) {
    std::u32string text;
    for (int i = 0; i < times; ++i) text += std::u32string(line) + U"\n";
    return text;
}

// Phrases count by their source's factor inside runs of Han characters only; one that
// mostly sits inside a longer phrase is a fragment of it, and a rare one is left out.
TEST(CorpusPhraseCounter, KeepsCommonCohesivePhrasesOnly) {
    const std::vector<BalancedSource> sources = {
        sourceOf(repeated(U"我来付账", 2) + repeated(U"我来，付账", 5), 1),
        sourceOf(repeated(U"我来付账", 1) + repeated(U"如果你想要", 5) + repeated(U"我们走吧", 3) + U"快我们走吧\n" +
                     U"很少见的\n",
                 2),
    };
    PhraseOptions options;
    options.smallestCount = 4;
    const auto phrases = CorpusPhraseCounter::count(sources, options);

    std::vector<std::string> texts;
    for (const auto& phrase : phrases) texts.push_back(phrase.text);
    // 如果你想 and 果你想要 only occur inside 如果你想要; 很少见的 counts 2; 快我们走 1.
    EXPECT_EQ(texts, (std::vector<std::string>{"我们走吧", "我来付账"}));
    ASSERT_EQ(phrases.size(), 2u);
    EXPECT_DOUBLE_EQ(phrases[0].count, 8);  // 4 occurrences, one inside 快我们走吧 (a quarter: cohesive)
    EXPECT_DOUBLE_EQ(phrases[1].count, 4);  // 2 × 1 + 1 × 2; the comma splits the other five

    options.largestExtensionShare = 0.2;
    const auto stricter = CorpusPhraseCounter::count(sources, options);
    ASSERT_EQ(stricter.size(), 1u);
    EXPECT_EQ(stricter[0].text, "我来付账");
}

// Three-character phrases are counted the same way, their four-character runs deciding
// which are fragments; lengths the packed key cannot hold are refused.
TEST(CorpusPhraseCounter, CountsThreeCharacterPhrasesAndRefusesOtherLengths) {
    const std::vector<BalancedSource> sources = {
        sourceOf(repeated(U"怎么办", 4) + repeated(U"我想你", 2) + repeated(U"我想你了", 3), 1),
    };
    PhraseOptions options;
    options.length = 3;
    options.smallestCount = 4;
    const auto phrases = CorpusPhraseCounter::count(sources, options);

    std::vector<std::pair<std::string, double>> found;
    for (const auto& phrase : phrases) found.emplace_back(phrase.text, phrase.count);
    // 我想你 occurs 5 times, 3 of them inside 我想你了 (more than 0.4 of it): a fragment.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, double>>{{"怎么办", 4}}));

    options.largestExtensionShare = 0.7;
    const auto looser = CorpusPhraseCounter::count(sources, options);
    ASSERT_EQ(looser.size(), 2u);
    EXPECT_EQ(looser[0].text, "怎么办");
    EXPECT_EQ(looser[1].text, "我想你");
    EXPECT_DOUBLE_EQ(looser[1].count, 5);

    for (const std::size_t length : {std::size_t{1}, std::size_t{5}}) {
        options.length = length;
        EXPECT_THROW(CorpusPhraseCounter::count(sources, options), std::invalid_argument) << length;
    }
}

LexiconRow spelt(std::string pinyin, std::string lengths, std::string word, std::int64_t weight) {
    return {std::move(pinyin), std::move(lengths), std::move(word), weight};
}

// A phrase becomes a row with the reading its characters give and a share of its
// occurrences per 10^9 characters as weight; a phrase the rows spell already, or
// whose reading is unclear, adds nothing; the rows stay sorted.
TEST(CorpusPhraseCounter, AddsSpellablePhrasesAsSortedRows) {
    std::vector<LexiconRow> rows = {
        spelt("fu", "\2", "付", 10),       spelt("hang", "\4", "行", 5),    spelt("lai", "\3", "来", 10),
        spelt("wo", "\2", "我", 10),       spelt("womenzouba", "\2\3\3\2", "我们走吧", 3),
        spelt("xing", "\4", "行", 5),      spelt("zhang", "\5", "账", 10),
    };
    const std::vector<CountedPhrase> phrases = {
        {"我们走吧", 100}, {"我来付账", 60}, {"我来行付", 80}};
    PhraseOptions options;
    options.weightShare = 0.1;
    const double weightedCharacters = 3e6;
    EXPECT_EQ(addCorpusPhrases(rows, phrases, weightedCharacters, options, 20), 1u);

    ASSERT_EQ(rows.size(), 8u);
    const auto added = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.word == "我来付账"; });
    ASSERT_NE(added, rows.end());
    EXPECT_EQ(added->pinyin, "wolaifuzhang");
    EXPECT_EQ(added->syllableLengths, std::string("\2\3\2\5"));
    EXPECT_EQ(added->weight, 100);  // 0.1 × 60 × 10^9 / 3e6 / 20
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LT(std::tie(rows[i - 1].pinyin, rows[i - 1].word), std::tie(rows[i].pinyin, rows[i].word));
    }
    EXPECT_EQ(addCorpusPhrases(rows, phrases, 0, options, 20), 0u);  // no corpus, nothing to weigh
}

}  // namespace
}  // namespace orvane::tools
