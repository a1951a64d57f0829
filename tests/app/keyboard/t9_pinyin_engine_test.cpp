// The nine-key engine on a small fixture whose orders tell the rules apart:
// map order differs from alphabetical and from score order, two keys extend
// "64", and "64" has a character key that is a syllable beside an
// initials-only key.
#include "app/keyboard/t9_pinyin_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/keyboard/owned_pinyin_tables.h"

namespace orvane::app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Labels = std::vector<std::string>;

orvane::testing::OwnedPinyinTables fixtureTables() {
    return orvane::testing::OwnedPinyinTables(
        // Longest first, alphabetical within a length; "en" has no character row.
        {"zhong", "xian", "guo", "hao", "an", "ao", "de", "en", "ma", "mi", "ni", "wo", "xi", "yi", "a", "n"},
        {
            {"de", {"的", "得", "地"}},
            {"ni", {"你", "呢", "尼"}},
            {"hao", {"好", "号", "浩"}},
            {"yi", {"一", "以", "已"}},
            {"nihao", {"你好"}},
            {"xi", {"西", "洗"}},
            {"mi", {"米", "密"}},
            {"ao", {"奥", "澳"}},
            {"an", {"安", "按"}},
            {"xian", {"先", "现", "线"}},
            {"zhong", {"中", "种"}},
            {"guo", {"国", "过"}},
            {"zhongguo", {"中国"}},
            {"a", {"啊", "阿"}},
            {"n", {"嗯"}},
            {"wo", {"我"}},
            {"ma", {"吗", "妈"}},
            {"nihaoma", {"你好吗"}},
        },
        {
            {"mia", {"面", "秒"}},
            {"ni", {"你们", "你的"}},
            {"nih", {"你好", "你会"}},
            {"xi", {"喜欢", "希望"}},
            {"xia", {"下", "夏"}},
            {"zh", {"这个", "中"}},
        },
        {
            {"nh", {"你好", "年后"}},
            {"yh", {"一会"}},
            {"zg", {"中国", "这个"}},
        });
}

class T9PinyinEngineTest : public ::testing::Test {
protected:
    orvane::testing::OwnedPinyinTables owned_ = fixtureTables();
    T9PinyinEngine engine_{owned_.tables()};
};

TEST_F(T9PinyinEngineTest, NormalisesTypedDigitsBeforeAnything) {
    const Labels sixFour = engine_.labelsFor("64");
    ASSERT_FALSE(sixFour.empty());
    struct Case {
        std::string typed;
        std::string sameAs;  // empty: no labels at all
    };
    const std::vector<Case> cases = {
        {"'64'", "64"},
        {"6a4", "64"},
        {"6 4\n", "64"},
        {"\xff" "6\xc3" "4\x80", "64"},  // malformed bytes are dropped, not read as digits
        {"64''426", "64'426"},
        {"''64'''426''", "64'426"},
        {"\xef\xbc\x96\xef\xbc\x94", ""},  // full-width ６４
        {"1", ""},
        {"0", ""},
        {"''", ""},
        {"", ""},
        {"abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.sameAs.empty()) {
            EXPECT_THAT(engine_.labelsFor(c.typed), IsEmpty());
            EXPECT_THAT(engine_.candidatesFor(c.typed, ""), IsEmpty());
        } else {
            EXPECT_EQ(engine_.labelsFor(c.typed), engine_.labelsFor(c.sameAs));
            EXPECT_EQ(engine_.candidatesFor(c.typed, ""), engine_.candidatesFor(c.sameAs, ""));
        }
    }
    EXPECT_THAT(engine_.labelsFor("64", 0), IsEmpty());
    EXPECT_THAT(engine_.labelsFor("64", -3), IsEmpty());
    EXPECT_THAT(engine_.labelsFor("64'426", 0), IsEmpty());
}

TEST_F(T9PinyinEngineTest, ExactLabelsComeByScoreThenLengthKeepingTablePositionOnTies) {
    // ni: character key, prefix key and syllable; mi: character key and
    // syllable; nh: initials only. Then the keys that extend 64 in map order
    // (64426, 6442662 from the character table before 642, 644 from the
    // prefix table), not in digit order.
    EXPECT_THAT(engine_.labelsFor("64"), ElementsAre("ni", "mi", "nh", "nihao", "nihaoma", "mia", "nih"));
    // xi outranks yi through its prefix key although yi came first; the two
    // initials-only keys keep their table order; 942 (xia) arose last.
    EXPECT_THAT(engine_.labelsFor("94"),
                ElementsAre("xi", "yi", "zh", "yh", "zg", "xian", "zhong", "zhongguo", "xia"));
    // ao and an tie (character key and syllable, two letters): ao keeps its
    // earlier place in the character table, though an sorts first alphabetically.
    EXPECT_THAT(engine_.labelsFor("26", 2), ElementsAre("ao", "an"));
    // No key "9": only keys extending it, two labels from each.
    EXPECT_THAT(engine_.labelsFor("9"), ElementsAre("xi", "yi", "xian", "zhong", "zhongguo", "wo", "xia"));
}

TEST_F(T9PinyinEngineTest, LimitCutsEveryStageAndSmallerLimitsArePrefixes) {
    EXPECT_THAT(engine_.labelsFor("64", 2), ElementsAre("ni", "mi"));
    EXPECT_THAT(engine_.labelsFor("64", 4), ElementsAre("ni", "mi", "nh", "nihao"));
    // The extension step stops after the key that fills the list.
    EXPECT_THAT(engine_.labelsFor("64", 5), ElementsAre("ni", "mi", "nh", "nihao", "nihaoma"));
    EXPECT_THAT(engine_.labelsFor("9426", 3), ElementsAre("xian", "xi'an", "xi'ao"));
    for (const char* digits : {"64", "94", "9426", "64426", "64'426", "9", "2'6"}) {
        const Labels full = engine_.labelsFor(digits, 24);
        for (int limit = 0; limit <= 24; ++limit) {
            const Labels cut = engine_.labelsFor(digits, limit);
            ASSERT_LE(cut.size(), static_cast<std::size_t>(limit));
            EXPECT_TRUE(std::equal(cut.begin(), cut.end(), full.begin())) << digits << " limit " << limit;
        }
    }
}

TEST_F(T9PinyinEngineTest, SegmentsLongerSyllablesFirstBetweenTwoAndFiveSyllables) {
    // xian alone is exact; the splits try 2-digit syllables before "a" and
    // finish with "n"; each first syllable's splits stay together.
    EXPECT_THAT(engine_.labelsFor("9426"),
                ElementsAre("xian", "xi'an", "xi'ao", "xi'a'n", "yi'an", "yi'ao", "yi'a'n"));
    // The exact word, its splits, then the one key that extends it.
    EXPECT_THAT(engine_.labelsFor("64426"), ElementsAre("nihao", "ni'hao", "mi'hao", "nihaoma"));
    // Five "a"s split into five syllables; six would need six.
    EXPECT_THAT(engine_.labelsFor("22222"), ElementsAre("a'a'a'a'a"));
    EXPECT_THAT(engine_.labelsFor("222222"), IsEmpty());
    // A syllable without a character row still splits.
    EXPECT_THAT(engine_.labelsFor("3336"), ElementsAre("de'en"));
}

TEST_F(T9PinyinEngineTest, SeparatorsCombineEachPartsFirstEightLabels) {
    EXPECT_THAT(engine_.labelsFor("64'426"),
                ElementsAre("ni'hao", "mi'hao", "nh'hao", "nihao'hao", "nihaoma'hao", "mia'hao", "nih'hao"));
    // The first part varies slowest.
    EXPECT_THAT(engine_.labelsFor("26'94", 4), ElementsAre("ao'xi", "ao'yi", "ao'zh", "ao'yh"));
    // A part without any label leaves nothing at all.
    EXPECT_THAT(engine_.labelsFor("64'5"), IsEmpty());
    EXPECT_THAT(engine_.labelsFor("5'64"), IsEmpty());
    // Only the first eight labels of a part take part: "94" has nine (xia last).
    EXPECT_THAT(engine_.labelsFor("2'94", 9), ElementsAre("a'xi", "a'yi", "a'zh", "a'yh", "a'zg", "a'xian",
                                                          "a'zhong", "a'zhongguo", "ao'xi"));
}

TEST_F(T9PinyinEngineTest, CandidatesOfTheChosenLabelComeFirst) {
    // ni: its characters, its prefix phrases, its letters; then mi, nh, nihao.
    EXPECT_THAT(engine_.candidatesFor("64", ""),
                ElementsAre("你", "呢", "尼", "你们", "你的", "ni", "米", "密", "mi", "nh", "你好", "nihao"));
    EXPECT_THAT(engine_.candidatesFor("64", "mi"),
                ElementsAre("米", "密", "mi", "你", "呢", "尼", "你们", "你的", "ni", "nh", "你好", "nihao"));
    // A chosen text that is not one of the labels counts as the first label.
    EXPECT_EQ(engine_.candidatesFor("64", "xian"), engine_.candidatesFor("64", ""));
    EXPECT_EQ(engine_.candidatesFor("64", "ni'"), engine_.candidatesFor("64", ""));
}

TEST_F(T9PinyinEngineTest, SegmentedLabelsOfferTheWholeWordThenJoinsThenLetters) {
    // nihao first; ni'hao adds the joins of 你呢 × 好号 (你好 already held)
    // and nothing for its letters; mi'hao its four joins and "mihao".
    EXPECT_THAT(engine_.candidatesFor("64426", ""),
                ElementsAre("你好", "nihao", "你号", "呢好", "呢号", "米好", "米号", "密好", "密号", "mihao",
                            "你好吗", "nihaoma"));
    // nh has no character row: the chosen nh'hao adds nothing, not even its
    // letters, and the other labels fill the list.
    const Labels candidates = engine_.candidatesFor("64'426", "nh'hao");
    EXPECT_THAT(candidates, ElementsAre("你好", "你号", "呢好", "呢号", "nihao", "米好", "米号", "密好", "密号",
                                        "mihao", "你好好", "你好号"));
    // A syllable without a row ends the label's contribution: no joins, no letters.
    EXPECT_THAT(engine_.labelsFor("3336"), ElementsAre("de'en"));
    EXPECT_THAT(engine_.candidatesFor("3336", ""), IsEmpty());
}

TEST_F(T9PinyinEngineTest, CopiesShareOneIndexAndAnswerAlike) {
    const T9PinyinEngine copy = engine_;
    EXPECT_EQ(copy.labelsFor("9426"), engine_.labelsFor("9426"));
    const orvane::testing::OwnedPinyinTables empty({}, {}, {}, {});
    T9PinyinEngine assigned{empty.tables()};
    EXPECT_THAT(assigned.labelsFor("64"), IsEmpty());
    assigned = copy;
    EXPECT_EQ(assigned.candidatesFor("64", ""), engine_.candidatesFor("64", ""));
}

}  // namespace
}  // namespace orvane::app
