#include "tools/pinyin_lexicon/reading_inference.h"

#include <gtest/gtest.h>

namespace orvane::tools {
namespace {

using Syllables = std::vector<std::string>;

ReadingInference::KnownReadings knownReadings() {
    return {
        {"银", {{{"yin"}, 1}}},
        {"行", {{{"xing"}, 0.908}, {{"hang"}, 0.082}, {{"heng"}, 0.01}}},
        {"银行", {{{"yin", "hang"}, 1}}},
        {"家", {{{"jia"}, 1}}},
        {"人", {{{"ren"}, 1}}},
        {"长", {{{"zhang"}, 0.4}, {{"chang"}, 0.6}}},
        {"嗯", {{{"n"}, 1}, {{"ng"}, 1}}},  // unweighted readings: no clear one
        {"甲", {{{"jia"}, 1}}},
        {"乙", {{{"yi"}, 1}}},
        {"丙", {{{"bing"}, 1}}},
        {"甲乙", {{{"jia", "yi"}, 1}}},
        {"乙丙", {{{"zhe", "bing"}, 1}}},  // disagrees with 乙 alone
        {"朝阳", {{{"chao", "yang"}, 1}, {{"zhao", "yang"}, 1}}},
        {"区", {{{"qu"}, 1}}},
    };
}

TEST(ReadingInference, SpellsWordsOnlyWhereTheAnswerIsClear) {
    const auto known = knownReadings();
    const ReadingInference inference(known);
    struct Case {
        const char* word;
        std::optional<Syllables> expected;
    };
    const Case cases[] = {
        {"银行家", Syllables{"yin", "hang", "jia"}},  // the known word beats 行's usual xing
        {"行人", Syllables{"xing", "ren"}},           // a character with a 90 % reading
        {"长人", std::nullopt},                       // 长 is genuinely ambiguous
        {"嗯人", std::nullopt},                       // unweighted readings are not clear
        {"甲乙丙", std::nullopt},                     // two-piece coverings spell differently
        {"朝阳区", std::nullopt},                     // a known word with two readings is no piece
        {"银马", std::nullopt},                       // 马 is unknown
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(inference.infer(c.word), c.expected) << c.word;
}

}  // namespace
}  // namespace orvane::tools
