/*
 * Checks what LexiconKnowledge accepts as a lexicon row and what it then answers about syllables,
 * readings and words. A row holds the pinyin, a blob of syllable lengths, the word and its weight;
 * addRow returns something false when it takes the row and something true when it refuses it. The
 * first three tests feed rows by hand. The last one writes a database with writeLexicon and loads
 * it with readBuiltLexicon, so the two must agree on the format.
 */
#include "tools/pinyin_typing_vocabulary/lexicon_knowledge.h"

#include "tests/support/test_environment.h"
#include "tools/pinyin_lexicon/lexicon_writer.h"

#include <gtest/gtest.h>

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;

// Packs one byte per syllable, holding its number of letters: {5, 3} for "zhongguo" gives two
// bytes, 5 for "zhong" and 3 for "guo". Each value has to fit in a char.
std::string lengths(std::initializer_list<int> values) {
    std::string blob;
    for (int value : values) blob.push_back(static_cast<char>(value));
    return blob;
}

// Every row here is accepted; the selection happens when the standard syllables are asked for.
// "chuang", with six letters, sits right at the length limit that "xiangxi" exceeds.
TEST(LexiconKnowledge, StandardSyllablesAreTheEnginesOneCharacterReadings) {
    LexiconKnowledge knowledge;
    ASSERT_FALSE(knowledge.addRow("zhong", lengths({5}), "中", 10));
    ASSERT_FALSE(knowledge.addRow("chuang", lengths({6}), "床", 10));
    ASSERT_FALSE(knowledge.addRow("ng", lengths({2}), "嗯", 10));        // nasal interjection
    ASSERT_FALSE(knowledge.addRow("m", lengths({1}), "呣", 10));
    ASSERT_FALSE(knowledge.addRow("guo", lengths({3}), "国", 0));        // weight does not matter
    ASSERT_FALSE(knowledge.addRow("zhongguo", lengths({5, 3}), "中国", 9));  // not one character
    ASSERT_FALSE(knowledge.addRow("xiangxi", lengths({7}), "詳", 1));   // longer than 6 letters

    EXPECT_EQ(knowledge.standardSyllables(), (std::set<std::string>{"chuang", "guo", "zhong"}));
    // A row that adds no standard syllable still makes its word known.
    EXPECT_TRUE(knowledge.hasWord("中国"));
    EXPECT_FALSE(knowledge.hasWord("中华"));
}

// A reading's share is its weight divided by the sum over all readings of the same word: 95 / (95
// + 5) = 0.95 for "de" and 5 / 100 = 0.05 for "di".
TEST(LexiconKnowledge, SharesFollowTheWeightsOfAWordsReadings) {
    LexiconKnowledge knowledge;
    ASSERT_FALSE(knowledge.addRow("de", lengths({2}), "的", 95));
    ASSERT_FALSE(knowledge.addRow("di", lengths({2}), "的", 5));
    ASSERT_FALSE(knowledge.addRow("a", lengths({1}), "啊", 0));
    ASSERT_FALSE(knowledge.addRow("e", lengths({1}), "啊", 0));

    const auto known = knowledge.knownReadings();
    ASSERT_EQ(known.at("的").size(), 2u);
    EXPECT_DOUBLE_EQ(known.at("的")[0].share, 0.95);
    EXPECT_EQ(known.at("的")[0].syllables, std::vector<std::string>{"de"});
    EXPECT_DOUBLE_EQ(known.at("的")[1].share, 0.05);
    // Weightless readings split evenly instead of dividing by zero.
    EXPECT_DOUBLE_EQ(known.at("啊")[0].share, 0.5);
    EXPECT_DOUBLE_EQ(known.at("啊")[1].share, 0.5);
}

// The lengths must add up to the whole reading, with no empty syllable. {5, 2} covers 7 of the 8
// letters, while {5, 0, 3} reaches 8 but holds a zero. An empty blob and an empty word are refused
// as well.
TEST(LexiconKnowledge, RowsWhoseLengthsDoNotSpellTheReadingAreRefused) {
    LexiconKnowledge knowledge;
    EXPECT_TRUE(knowledge.addRow("zhongguo", lengths({5, 2}), "中国", 1));  // short of the reading
    EXPECT_TRUE(knowledge.addRow("zhongguo", lengths({5, 0, 3}), "中国", 1));
    EXPECT_TRUE(knowledge.addRow("zhongguo", lengths({}), "中国", 1));
    EXPECT_TRUE(knowledge.addRow("zhong", lengths({5}), "", 1));
    // A refused row leaves no trace, so the word stays unknown after three attempts.
    EXPECT_FALSE(knowledge.hasWord("中国"));
}

TEST(LexiconKnowledge, ReadsTheDatabaseTheLexiconBuilderWrites) {
    const fs::path folder = orvane::testing::testHome() / "lexicon";
    fs::create_directories(folder);
    const LexiconFiles files{folder / "wanxiang_full_lexicon.db", folder / "wanxiang_full_lexicon.version"};
    const std::vector<LexiconRow> rows = {
        {"guo", lengths({3}), "国", 50},
        {"zhong", lengths({5}), "中", 80},
        {"zhongguo", lengths({5, 3}), "中国", 100},
    };
    // The 2.5 is the weight divisor, stored with the rows so that the reader can return it below.
    ASSERT_FALSE(writeLexicon(rows, files, {2.5}).has_value());

    auto read = readBuiltLexicon(files.database);
    // The streamed message is evaluated only when the assertion fails, so std::get does not run on
    // the wrong alternative.
    ASSERT_TRUE(std::holds_alternative<BuiltLexicon>(read)) << std::get<LexiconReadError>(read).message;
    const auto& lexicon = std::get<BuiltLexicon>(read);
    EXPECT_DOUBLE_EQ(lexicon.weightDivisor, 2.5);
    EXPECT_EQ(lexicon.knowledge.standardSyllables(), (std::set<std::string>{"guo", "zhong"}));
    // The stored lengths 5 and 3 cut "zhongguo" back into its two syllables.
    EXPECT_EQ(lexicon.knowledge.knownReadings().at("中国")[0].syllables, (std::vector<std::string>{"zhong", "guo"}));

    // An absent file has to give an error, not an empty lexicon.
    const auto missing = readBuiltLexicon(folder / "absent.db");
    EXPECT_TRUE(std::holds_alternative<LexiconReadError>(missing));
}

}  // namespace
}  // namespace orvane::tools
