/*
 * Checks the two text helpers a lexicon row depends on: one cuts a reading into known pinyin
 * syllables and packs them again, the other decides whether UTF-8 text is Han and cuts it into
 * characters. Both refuse bad input as a whole instead of returning the pieces that were good.
 */
#include "tools/pinyin_lexicon/han_text.h"
#include "tools/pinyin_lexicon/pinyin_syllables.h"

#include <gtest/gtest.h>

namespace orvane::tools {
namespace {

TEST(PinyinSyllables, AcceptsOnlyTheStandardSet) {
    struct Case {
        const char* syllable;
        bool valid;
    };
    // The letter v stands in for ü, so lve and nve pass while lue, nue and lü fail. Case and
    // trailing spaces are not normalised.
    const Case cases[] = {
        {"a", true},     {"zhuang", true}, {"lv", true},    {"nve", true},    {"lve", true},
        {"m", true},     {"n", true},      {"ng", true},    {"biang", true},  {"eng", true},
        {"lue", false},  {"nue", false},   {"hm", false},   {"lü", false},    {"", false},
        {"Zhong", false}, {"zhongg", false}, {"xian ", false}, {"v", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidSyllable(c.syllable), c.valid) << c.syllable;
}

TEST(PinyinSyllables, SplitsReadingsAndRejectsAnyBadPiece) {
    using Syllables = std::vector<std::string>;
    EXPECT_EQ(splitReading("yin'hang", '\''), (Syllables{"yin", "hang"}));
    EXPECT_EQ(splitReading("lv se", ' '), (Syllables{"lv", "se"}));
    EXPECT_EQ(splitReading("xian", '\''), (Syllables{"xian"}));
    // "yinhang" fails because a missing separator is not guessed: the whole string is checked as
    // one syllable.
    for (const char* bad : {"", "yin''hang", "yin'", "'yin", "yin'hxng", "yinhang", "lue'se"})
        EXPECT_FALSE(splitReading(bad, '\'').has_value()) << bad;
}

TEST(PinyinSyllables, JoinsLettersAndLengths) {
    const std::vector<std::string> syllables{"zhong", "guo"};
    EXPECT_EQ(joinedLetters(syllables), "zhongguo");
    // One byte per syllable holds its letter count, 5 for zhong and 3 for guo, so the eight joined
    // letters can be cut apart again.
    EXPECT_EQ(syllableLengths(syllables), std::string("\x05\x03", 2));
}

TEST(HanText, RecognisesHanWordsOnly) {
    struct Case {
        std::string text;
        bool han;
    };
    const Case cases[] = {
        {"中国", true},          {"〇", true},          {"\xF0\xA0\x80\x80", true} /* U+20000 */,
        {"豈", true} /* U+F900 */, {"B超", false},       {"中国!", false},
        {"", false},             {"\xE4\xB8", false} /* truncated */, {"\xC0\x80", false} /* overlong */,
        {"ㄓ", false},           {"\xED\xA0\x80", false} /* surrogate */,
    };
    for (const auto& c : cases) EXPECT_EQ(isHanWord(c.text), c.han) << c.text;
}

TEST(HanText, SplitsIntoCharacters) {
    EXPECT_EQ(characters("银行a"), (std::vector<std::string>{"银", "行", "a"}));
    // The two bytes begin a three-byte sequence, so the result is empty instead of a partial list.
    EXPECT_FALSE(characters("\xE9\x93").has_value());
}

}  // namespace
}  // namespace orvane::tools
