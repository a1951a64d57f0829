/*
 * Feeds each dictionary reader a few lines of its source format and checks what it keeps and how
 * many lines it counts as skipped. A malformed line costs one count and reading goes on, so
 * entries after it must still appear. Readings carry an optional share, while the word lists carry
 * plain counts.
 */
#include "tools/pinyin_lexicon/jieba_reader.h"
#include "tools/pinyin_lexicon/libime_dictionary_reader.h"
#include "tools/pinyin_lexicon/rime_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orvane::tools {
namespace {

using Syllables = std::vector<std::string>;

TEST(LibimeDictionaryReader, ReadsReadingsWithTheirShares) {
    // Of eight lines three are kept and four skipped; the blank one is in neither number.
    std::istringstream in(
        "银行 yin'hang 0\n"
        "行 xing -0.04201891273260117\n"
        "嗯 eng' 0\n"             // empty syllable
        "奇 qi'x -1\n"            // invalid syllable
        "好 hao abc\n"            // bad number
        "多 duo 0 extra\n"        // extra field
        "\n"
        "绿色 lv'se 0\n");
    const auto result = readLibimeDictionary(in);
    ASSERT_EQ(result.readings.size(), 3u);
    EXPECT_EQ(result.skippedLines, 4u);
    EXPECT_EQ(result.readings[0].word, "银行");
    EXPECT_EQ(result.readings[0].syllables, (Syllables{"yin", "hang"}));
    EXPECT_DOUBLE_EQ(*result.readings[0].share, 1.0);
    // The number in the file is a base-10 logarithm: 10^-0.042 is about 0.908, and the 0 above
    // gives a share of 1.
    EXPECT_NEAR(*result.readings[1].share, 0.908, 0.001);
    EXPECT_EQ(result.readings[2].syllables, (Syllables{"lv", "se"}));
}

TEST(RimeReader, ReadsTheDictionaryBodyAfterTheHeader) {
    // The fields after the word may be parted by spaces instead of a tab, as in the 涌 row. The 綠
    // row in the header counts neither as a reading nor as skipped.
    std::istringstream in(
        "# comment\n"
        "---\n"
        "name: luna_pinyin\n"
        "綠\tlv\n"              // header rows before "..." are not entries
        "...\n"
        "\n"
        "# body comment\n"
        "綠\tlv\t99.26%\n"
        "綠\tlu\t0.74%\n"
        "涌\tyong  0%\n"
        "綠色\tlv se\n"
        "繰\tzao\t0\n"
        "丁\tding\t101%\n"       // share out of range
        "大\txx\n"              // invalid syllable
        "無\n");                // no reading
    const auto result = readRimeDictionary(in);
    ASSERT_EQ(result.readings.size(), 5u);
    EXPECT_EQ(result.skippedLines, 3u);
    EXPECT_NEAR(*result.readings[0].share, 0.9926, 1e-9);
    EXPECT_EQ(result.readings[2].word, "涌");
    EXPECT_EQ(result.readings[2].syllables, (Syllables{"yong"}));
    // A stated 0% is a share of zero, which differs from the missing share of 綠色 below.
    EXPECT_DOUBLE_EQ(*result.readings[2].share, 0.0);
    EXPECT_EQ(result.readings[3].syllables, (Syllables{"lv", "se"}));
    EXPECT_FALSE(result.readings[3].share.has_value());
    EXPECT_FALSE(result.readings[4].share.has_value());  // a bare count is not a share
}

TEST(RimeReader, ReadsEssayCounts) {
    // The last three lines are skipped: one has no tab, one a negative count and one an empty
    // count.
    std::istringstream in("〇\t981\n銀行\t5000\nbad line\n字\t-3\n字\t\n");
    const auto result = readRimeEssay(in);
    ASSERT_EQ(result.counts.size(), 2u);
    EXPECT_EQ(result.skippedLines, 3u);
    EXPECT_EQ(result.counts[1].word, "銀行");
    EXPECT_EQ(result.counts[1].count, 5000);
}

TEST(JiebaReader, ReadsWordCountsWithOrWithoutPartOfSpeech) {
    // Two or three fields are accepted and four are not. AT&T is kept, so this reader does not
    // filter out words that are not Han.
    std::istringstream in("AT&T 3 nz\n银行 2000 n\n点赞 7\n坏 x n\n多 1 n extra\n");
    const auto result = readJiebaDictionary(in);
    ASSERT_EQ(result.counts.size(), 3u);
    EXPECT_EQ(result.skippedLines, 2u);
    EXPECT_EQ(result.counts[1].word, "银行");
    EXPECT_EQ(result.counts[1].count, 2000);
    EXPECT_EQ(result.counts[2].count, 7);
}

}  // namespace
}  // namespace orvane::tools
