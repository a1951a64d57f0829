// Digit numbers in the counting corpus, spelt in characters.
#include <gtest/gtest.h>

#include <fstream>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "tests/support/test_environment.h"
#include "tools/corpus/balanced_corpus.h"
#include "tools/corpus/spelled_numbers.h"

namespace orvane::tools {
namespace {

std::string spelt(std::string_view text) {
    return engine::encodeUtf8(spellNumbers(engine::decodeScalars(text)));
}

TEST(SpelledNumbers, ReadsYearsCountsFractionsAndPercentages) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // Years, digit by digit, only right before 年.
        {"2015年", "二零一五年"},
        {"1997年香港回归", "一九九七年香港回归"},
        {"98年", "九八年"},
        {"2015", "两千零一十五"},
        {"12345年", "一万两千三百四十五年"},
        // Counts: zeros inside a number, ten at the front, two before 千/万/亿.
        {"0", "零"},
        {"7个", "七个"},
        {"10个", "十个"},
        {"15岁", "十五岁"},
        {"20", "二十"},
        {"110", "一百一十"},
        {"101", "一百零一"},
        {"1010", "一千零一十"},
        {"2008", "两千零八"},
        {"200", "二百"},
        {"10000", "一万"},
        {"10086元", "一万零八十六元"},
        {"120000", "十二万"},
        {"20000", "两万"},
        {"1005000", "一百万五千"},
        {"1000500", "一百万零五百"},
        {"22000", "两万两千"},
        {"2200", "两千二百"},
        {"100000000", "一亿"},
        {"300000008", "三亿零八"},
        // Fractions and percentages.
        {"3.5亿", "三点五亿"},
        {"0.25", "零点二五"},
        {"35%", "百分之三十五"},
        {"3.5%", "百分之三点五"},
        // Codes and long numbers stay digits, and so does everything else.
        {"0571", "0571"},
        {"13800138000", "13800138000"},
        {"1234567890", "1234567890"},
        {"1.2.3", "1.2.3"},
        {"v.5", "v.5"},
        {"第3次，共12人", "第三次，共十二人"},
        {"没有数字", "没有数字"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(spelt(c.text), c.expected) << c.text;
}

TEST(SpelledNumbers, TheBalancedCorpusCountsSpeltNumbersAsHanText) {
    const auto folder = testing::testHome() / "numbers-corpus";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "news.txt") << "2015年增长35%\n";
    const auto sources = readBalancedCorpus(folder, {});
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(engine::encodeUtf8(sources[0].text), "二零一五年增长百分之三十五\n");
    EXPECT_EQ(sources[0].hanCharacters, 13);
}

}  // namespace
}  // namespace orvane::tools
