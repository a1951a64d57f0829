#include "tools/pinyin_typing_vocabulary/vocabulary_selection.h"

#include <gtest/gtest.h>

namespace orvane::tools {
namespace {

// A tiny lexicon: clear characters, one two-reading character (行), a word with
// one reading that settles it (银行), and the nasal interjection 嗯.
LexiconKnowledge tinyLexicon() {
    LexiconKnowledge knowledge;
    const auto add = [&knowledge](std::string pinyin, std::vector<int> lengths, std::string word, std::int64_t weight) {
        std::string blob;
        for (int length : lengths) blob.push_back(static_cast<char>(length));
        ASSERT_FALSE(knowledge.addRow(pinyin, blob, word, weight));
    };
    add("yin", {3}, "银", 10);
    add("xing", {4}, "行", 50);
    add("hang", {4}, "行", 50);
    add("yinhang", {3, 4}, "银行", 100);
    add("ka", {2}, "卡", 10);
    add("hao", {3}, "好", 10);
    add("ren", {3}, "人", 10);
    add("ng", {2}, "嗯", 10);
    add("ngren", {2, 3}, "嗯人", 1);  // a word whose reading holds a syllable the engine refuses
    return knowledge;
}

TEST(VocabularySelection, KeepsOnlyClearCommonHanWordsTheLexiconLacks) {
    const auto lexicon = tinyLexicon();
    const std::vector<CountRow> jieba = {
        {"银行", 900},    // the lexicon has it
        {"银行卡", 3},    // spelt from 银行 + 卡
        {"好人", 2},      // below the smallest count
        {"行人", 40},     // 行 is ambiguous on its own
        {"银行ATM", 30},  // not Han
        {"嗯人好", 9},    // spelt, but "ng" is not a standard syllable
        {"好银行", 1},    // two lines of one word add up to 3
        {"好银行", 2},
    };
    const auto selection = selectVocabulary(jieba, lexicon, {3, 2.0});

    const std::vector<VocabularyWord> expected = {
        {"好银行", {"hao", "yin", "hang"}, 111},  // 3 × 74 / 2
        {"银行卡", {"yin", "hang", "ka"}, 111},
    };
    EXPECT_EQ(selection.words, expected);
    EXPECT_EQ(selection.report.kept, 2u);
    EXPECT_EQ(selection.report.known, 1u);
    EXPECT_EQ(selection.report.tooRare, 1u);
    EXPECT_EQ(selection.report.unspellable, 1u);
    EXPECT_EQ(selection.report.notHan, 1u);
    EXPECT_EQ(selection.report.notStandard, 1u);
}

TEST(VocabularySelection, WeightsFollowTheLexiconsDivisorAndNeverDropBelowOne) {
    const auto lexicon = tinyLexicon();
    const auto heavy = selectVocabulary({{"银行卡", 100}}, lexicon, {3, 4.0});
    ASSERT_EQ(heavy.words.size(), 1u);
    EXPECT_EQ(heavy.words[0].weight, 1850);  // 100 × 74 / 4

    const auto light = selectVocabulary({{"银行卡", 1}}, lexicon, {1, 1000.0});
    ASSERT_EQ(light.words.size(), 1u);
    EXPECT_EQ(light.words[0].weight, 1);
}

}  // namespace
}  // namespace orvane::tools
