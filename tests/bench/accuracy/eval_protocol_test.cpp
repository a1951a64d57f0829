// The evaluation protocol: reading the set, the MD5 order and skipping rules,
// cutting sentences into typed runs and aligning their characters.
#include <gtest/gtest.h>

#include <sstream>

#include "bench/accuracy/eval_set.h"
#include "bench/accuracy/md5_digest.h"
#include "bench/accuracy/sentence_segments.h"
#include "bench/accuracy/typed_item_set.h"

namespace orvane::tools {
namespace {

// The sampling order below rests on these digests, so the hash must match the standard and run
// over the UTF-8 bytes. The last digest begins with 9ada, the place 你好。 takes in that order.
TEST(Md5Digest, KnownDigestsOverUtf8Bytes) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("你好。"), "9adae3535e3e7684213ffac648d3790d");
}

TEST(EvalSet, ReadsSentencePinyinLinesAndReportsTheRest) {
    std::istringstream in("你好。\tni hao 。\r\n\n坏行\n二\t个\t制表符\n等等！\tdeng deng ！");
    const auto reading = readEvalSet(in);
    ASSERT_EQ(reading.sentences.size(), 2u);
    EXPECT_EQ(reading.sentences[0].text, "你好。");
    EXPECT_EQ(reading.sentences[0].pinyin, "ni hao 。");
    EXPECT_EQ(reading.sentences[0].lineNumber, 1u);
    EXPECT_EQ(reading.sentences[1].text, "等等！");
    EXPECT_EQ(reading.sentences[1].lineNumber, 5u);
    EXPECT_EQ(reading.problems,
              (std::vector<std::string>{"line 3: expected sentence TAB pinyin", "line 4: expected sentence TAB pinyin"}));
}

TEST(TypedItemSet, ReadsFiveFieldLinesAndReportsTheRest) {
    std::istringstream in(
        "wolfzhang\t我来付账\ttb02524.0\tFIIF\twolaifuzhang\r\n"
        "\n"
        "nihao\t你好\ttb1.0\tFF\n"
        "Nihao\t你好\ttb1.0\tFF\tnihao\n"
        "nhao\t你好\ttb1.0\tIF\tni hao\n"
        "\t你好\ttb1.0\tIF\tnihao\n"
        "qignqu\t请去\ttb05317.0\ttransposition:2:ng\tqingqu");
    const auto reading = readTypedItemSet(in);
    // Guards the indexing below, which would run past the end if fewer items were read.
    ASSERT_EQ(reading.items.size(), 2u);
    EXPECT_EQ(reading.items[0].typed, "wolfzhang");
    EXPECT_EQ(reading.items[0].expected, "我来付账");
    EXPECT_EQ(reading.items[0].id, "tb02524.0");
    EXPECT_EQ(reading.items[0].tag, "FIIF");
    EXPECT_EQ(reading.items[0].intended, "wolaifuzhang");
    EXPECT_EQ(reading.items[0].lineNumber, 1u);
    EXPECT_EQ(reading.items[1].tag, "transposition:2:ng");
    EXPECT_EQ(reading.items[1].lineNumber, 7u);
    const std::string fields = "expected typed TAB expected TAB id TAB tag TAB intended";
    const std::string letters = "typed and intended pinyin must be letters a-z";
    EXPECT_EQ(reading.problems, (std::vector<std::string>{"line 3: " + fields, "line 4: " + letters,
                                                          "line 5: " + letters, "line 6: " + letters}));
}

TEST(TypedItemSet, GroupsBySlipKindOrBySyllablesAndInitials) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"deletion:7:n", "deletion"},
        {"substitution:20:i>k", "substitution"},
        {"FI", "2 syllables, 1 initials"},
        {"II", "2 syllables, all initials"},
        {"FIIF", "4 syllables, 2 initials"},
        {"IIII", "4 syllables, all initials"},
        {"FFI", "3 syllables, 1 initials"},
        {"odd", "odd"},
    };
    for (const auto& [tag, group] : cases) EXPECT_EQ(typedItemGroup(tag), group) << tag;
}

TEST(EvalSet, DigitsAndLatinLettersOfAnyWidthOrAccent) {
    // Full-width digits and letters count, and so do accented Latin letters. Greek letters,
    // circled numbers and the character 〇 do not, and empty text has none.
    const std::vector<std::pair<std::string, bool>> cases{
        {"你好。", false},         {"“你好”，他说。", false}, {"Tom来了。", true},   {"我有3个。", true},
        {"我有３个。", true},      {"ｔ恤", true},            {"Björk唱歌", true},   {"é", true},
        {"α粒子", false},          {"①号", false},           {"第〇章", false},     {"", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(hasDigitsOrLatinLetters(text), expected) << text;
}

TEST(EvalSet, SampleFollowsMd5OrderSkipsDigitsAndLatinThenTakesTheFirstN) {
    // MD5 order: 我爱你。 0a9b, Tom来了。 1391, 下雨了！ 277b, 他走了。 484c, 你呢？ 9136, 你好。 9ada.
    std::vector<EvalSentence> set{{"你好。", "ni hao 。", 1},        {"我爱你。", "wo ai ni 。", 2},
                                  {"Tom来了。", "Tom lai le 。", 3}, {"他走了。", "ta zou le 。", 4},
                                  {"下雨了！", "xia yu le ！", 5},  {"你呢？", "ni ne ？", 6},
                                  {"你好。", "ni hao 。", 7}};
    // Line numbers are kept beside the texts because the set holds 你好。 twice, and only the line
    // tells the two apart.
    const auto texts = [](const std::vector<EvalSentence>& sentences) {
        std::vector<std::pair<std::string, std::size_t>> result;
        for (const auto& s : sentences) result.emplace_back(s.text, s.lineNumber);
        return result;
    };
    using Lines = std::vector<std::pair<std::string, std::size_t>>;
    // Tom来了。 is second in digest order but is skipped before the counting, so the sample still has
    // three sentences and reaches the fourth digest.
    EXPECT_EQ(texts(selectSample(set, 3)), (Lines{{"我爱你。", 2}, {"下雨了！", 5}, {"他走了。", 4}}));
    // No limit takes whatever is left after skipping. The two equal sentences have the same
    // digest, and the one from the earlier line comes first.
    EXPECT_EQ(texts(selectSample(set, std::nullopt)),
              (Lines{{"我爱你。", 2}, {"下雨了！", 5}, {"他走了。", 4}, {"你呢？", 6}, {"你好。", 1}, {"你好。", 7}}));
    // A limit above the set's size is no error: seven sentences less the skipped one give six.
    EXPECT_EQ(selectSample(set, 100).size(), 6u);
}

struct SegmentCase {
    std::string text;
    std::string pinyin;
    std::vector<std::pair<std::string, std::string>> segments;  // letters, expected characters
};

TEST(SentenceSegments, RunsBetweenPunctuationWithTheirCharacters) {
    // Punctuation or a space in the sentence ends a run. The ü of lü is typed as v, which gives
    // lvse. A sentence of punctuation alone is accepted with no runs, which is different from
    // being refused.
    const std::vector<SegmentCase> cases{
        {"你好。", "ni hao 。", {{"nihao", "你好"}}},
        {"很大, 不是吗?", "hen da ,  bu shi ma ?", {{"henda", "很大"}, {"bushima", "不是吗"}}},
        {"问题是 我没说。", "wen ti shi   wo mei shuo 。", {{"wentishi", "问题是"}, {"womeishuo", "我没说"}}},
        {"“看啊！”他说。", "“ kan a ！”  ta shuo 。", {{"kana", "看啊"}, {"tashuo", "他说"}}},
        {"绿色适合你", "lü se shi he ni", {{"lvseshiheni", "绿色适合你"}}},
        {"女人", "nv ren", {{"nvren", "女人"}}},
        {"。。", "。。", {}},
    };
    for (const auto& c : cases) {
        const auto segments = segmentSentence({c.text, c.pinyin, 1});
        // A refused sentence has no value, so the test stops before the loop below would
        // dereference it.
        ASSERT_TRUE(segments.has_value()) << c.text;
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& segment : *segments) {
            // One syllable per character is the rule that lets a run be scored character by
            // character; the joined strings compared below could not show a break in it.
            EXPECT_EQ(segment.syllables.size(), segment.characters.size());
            got.emplace_back(segment.letters(), segment.expected());
        }
        EXPECT_EQ(got, c.segments) << c.text;
    }
}

TEST(SentenceSegments, SyllablesLineUpWithCharacters) {
    const auto segments = segmentSentence({"我们走吧，好。", "wo men zou ba ， hao 。", 1});
    ASSERT_TRUE(segments.has_value());
    ASSERT_EQ(segments->size(), 2u);
    // Syllables stay separate and share their index with the characters, so men at index 1 is the
    // reading of 们.
    EXPECT_EQ((*segments)[0].syllables, (std::vector<std::string>{"wo", "men", "zou", "ba"}));
    EXPECT_EQ((*segments)[0].characters, (std::vector<std::string>{"我", "们", "走", "吧"}));
    EXPECT_EQ((*segments)[1].syllables, (std::vector<std::string>{"hao"}));
}

TEST(SentenceSegments, SentencesThatDoNotLineUpAreRefused) {
    // One fault refuses the whole sentence, even when part of it would line up. In the third and
    // fourth rows the four syllables match the four characters in number, yet a comma on one side
    // only is enough, because the runs would be cut differently.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"你好。", "ni 。"},                     // a syllable short
        {"你好。", "ni hao ma 。"},              // one too many
        {"你好，再见。", "ni hao zai jian 。"},  // the pinyin lost the comma
        {"你好再见。", "ni hao ， zai jian 。"}, // the sentence has no comma
        {"你好。", "ni Hao 。"},                 // not a typed syllable
    };
    for (const auto& [text, pinyin] : cases) EXPECT_FALSE(segmentSentence({text, pinyin, 1}).has_value()) << pinyin;
}

}  // namespace
}  // namespace orvane::tools
