// The prediction table's counting rules on a small corpus and lexicon, down to
// the exact bytes written.
#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "tools/pinyin_lexicon/corpus_word_counter.h"
#include "tools/prediction_lexicon/prediction_sources.h"

namespace orvane::tools {
namespace {

std::vector<LexiconRow> lexiconRows(const std::vector<std::pair<std::string, std::int64_t>>& words) {
    std::vector<LexiconRow> rows;
    for (const auto& [word, weight] : words) rows.push_back(LexiconRow{.word = word, .weight = weight});
    return rows;
}

BalancedSource source(std::string_view text, double factor) {
    return BalancedSource{.name = "fixture", .text = engine::decodeScalars(text), .factor = factor};
}

std::string corpusTable() {
    CorpusWordCounter splitter(lexiconRows(
        {{"我们", 40}, {"我", 20}, {"们", 5}, {"是", 30}, {"朋友", 6}, {"人", 8}, {"的", 100}, {"好", 10}}));
    PredictionCounts counts;
    countCorpusPredictions({source("我们是朋友。我们是人。的的的。是猫是", 1), source("我们好", 2)}, splitter, counts);
    return counts.toTable();
}

TEST(PredictionLexiconBuilderTest, CorpusCountsEachWordAfterTheLastCharacterOfTheWordBefore) {
    // 们: 是 twice at factor 1, 好 once at factor 2: a tie, broken by code
    // point (好 U+597D before 是 U+662F). 是: 朋友 and 人 once each (人 first
    // by code point). 猫 is no lexicon word: it precedes 是 but never follows.
    // Runs end at punctuation, so 友 is not followed by 我. Keys by code point.
    EXPECT_EQ(corpusTable(),
              "们\t好\n们\t是\n"
              "是\t人\n是\t朋友\n"
              "猫\t是\n"
              "的\t的\n");
    EXPECT_EQ(corpusTable(), corpusTable());
}

TEST(PredictionLexiconBuilderTest, LexiconGivesEachLongerWordsRestUnderItsFirstCharacter) {
    std::vector<WeightedWord> words;
    const auto add = [&](std::string_view word, double weight) { words.push_back({engine::decodeScalars(word), weight}); };
    for (const auto& [word, weight] : std::vector<std::pair<std::string, double>>{
             {"你好", 50}, {"你们", 30}, {"你的", 30}, {"好人", 10}, {"你", 10}, {"好", 10}, {"们", 5}, {"的", 100},
             {"人", 8}, {"你好吗", 90},  // its rest 好吗 is no word
             {"天天", 3},                // nor is 天
             {"〇一", 9}, {"一", 1}}) {  // 〇 is Han but no lookup key
        add(word, weight);
    }
    // Thirteen followers of 甲 with weights 1 to 13: the lightest is dropped.
    const std::u32string followers = U"一二三四五六七八九十百千万";
    for (std::size_t i = 0; i < followers.size(); ++i) {
        add(engine::encodeUtf8(std::u32string(U"甲") + followers[i]), static_cast<double>(i + 1));
        if (i > 0) add(engine::encodeUtf8(std::u32string(1, followers[i])), 1);
    }
    PredictionCounts counts;
    countLexiconPredictions(words, counts);
    EXPECT_EQ(counts.toTable(),
              "你\t好\n你\t们\n你\t的\n"
              "好\t人\n"
              "甲\t万\n甲\t千\n甲\t百\n甲\t十\n甲\t九\n甲\t八\n甲\t七\n甲\t六\n甲\t五\n甲\t四\n甲\t三\n甲\t二\n");
}

}  // namespace
}  // namespace orvane::tools
