/*
 * Checks the text form of the typing vocabulary, the rules for a single line and the writing of
 * the whole file. Words pass through vocabularyLineProblem's rules against a set of standard
 * syllables, and one refused word stops the write. The functions that can fail return something
 * true for a problem and something false for success.
 */
#include "tools/pinyin_typing_vocabulary/typing_vocabulary_writer.h"

#include "base/atomic_file.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;

// "ng" is left out on purpose: the refusal cases below depend on it not being standard.
const std::set<std::string> kStandard = {"guo", "hang", "ka", "yin", "zhong"};

TEST(TypingVocabularyWriter, WritesHeaderAndOneTabSeparatedLinePerWord) {
    const std::vector<VocabularyWord> words = {{"银行卡", {"yin", "hang", "ka"}, 111}, {"中国", {"zhong", "guo"}, 7}};
    // The words come out in the order given, without sorting, and the digest passed in lands in
    // the second header line.
    EXPECT_EQ(typingVocabularyText(words, "abc"),
              "# Typing vocabulary: word, syllables, weight; jieba words the lexicon lacks.\n"
              "# lexicon sha256=abc\n"
              "银行卡\tyin hang ka\t111\n"
              "中国\tzhong guo\t7\n");
}

TEST(TypingVocabularyWriter, RefusesEveryLineTheEngineWouldRefuse) {
    struct Case {
        const char* name;
        VocabularyWord word;
    };
    const Case cases[] = {
        {"empty word", {"", {}, 5}},
        {"tab inside the word", {"中\t国", {"zhong", "guo"}, 5}},
        {"Latin letters", {"中A", {"zhong", "ka"}, 5}},
        {"weight zero", {"中国", {"zhong", "guo"}, 0}},
        {"too few syllables", {"中国", {"zhongguo"}, 5}},
        {"syllable not standard", {"中嗯", {"zhong", "ng"}, 5}},
    };
    for (const auto& c : cases) EXPECT_TRUE(vocabularyLineProblem(c.word, kStandard)) << c.name;
    // Weight 1 is the smallest accepted, next to the refused weight 0 above.
    EXPECT_FALSE(vocabularyLineProblem({"中国", {"zhong", "guo"}, 1}, kStandard));
}

TEST(TypingVocabularyWriter, OneBadLineLeavesTheExistingFileAlone) {
    const fs::path path = orvane::testing::testHome() / "TypingVocabulary.tsv";
    ASSERT_FALSE(writeTypingVocabulary({{"中国", {"zhong", "guo"}, 3}}, kStandard, "abc", path));
    const auto before = base::readWholeFile(path);
    ASSERT_TRUE(before);

    // The good line comes first, so a writer that stored lines as it checked them would already
    // have changed the file.
    const auto error =
        writeTypingVocabulary({{"银行", {"yin", "hang"}, 3}, {"中嗯", {"zhong", "ng"}, 3}}, kStandard, "abc", path);
    ASSERT_TRUE(error);
    // The message has to name the offending syllable, so that the bad word can be found.
    EXPECT_NE(error->message.find("ng"), std::string::npos) << error->message;
    EXPECT_EQ(base::readWholeFile(path), before);
    // The same word was accepted above; with no standard syllables at all it is refused.
    EXPECT_TRUE(writeTypingVocabulary({{"中国", {"zhong", "guo"}, 3}}, {}, "abc", path));
}

}  // namespace
}  // namespace orvane::tools
