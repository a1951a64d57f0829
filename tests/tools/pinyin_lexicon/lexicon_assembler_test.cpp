/*
 * Feeds assembleLexicon a handful of hand-made words and checks which rows come out, with which
 * syllable lengths and weights. tinySources gives the word lists, tinyForms the Traditional to
 * Simplified conversions and tinyModel the word probabilities; the tests vary AssemblyOptions and
 * look rows up with findRow. The expected numbers are worked out from these shared fixtures, so a
 * changed entry can shift the results of several tests.
 */
#include "tools/pinyin_lexicon/lexicon_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace orvane::tools {
namespace {

using Syllables = std::vector<std::string>;

// A small world: libime spells the common words, Rime the Traditional ones, the essay and
// jieba only count words.
LexiconSources tinySources() {
    LexiconSources sources;
    // The last field is the reading's share of the word: 行 is xing at 0.9 and hang at 0.1.
    sources.libime = {
        {"银行", {"yin", "hang"}, 1.0},
        {"银", {"yin"}, 1.0},
        {"行", {"xing"}, 0.9},
        {"行", {"hang"}, 0.1},
        {"家", {"jia"}, 1.0},
        {"先", {"xian"}, 1.0},
        {"西安", {"xi", "an"}, 1.0},
        {"罷", {"ba"}, 1.0},               // a Traditional variant in the Simplified list
        {"B超", {"bi", "chao"}, 1.0},      // not Han
        {"中国", {"zhong"}, 1.0},          // one syllable for two characters
        {"方案", {"fang", "an"}, 1.0},
        {"方案", {"fan", "gan"}, 0.01},    // same letters, another split
    };
    sources.rime = {
        {"銀行", {"yin", "xing"}, std::nullopt},  // libime already spells 银行
        {"綠色", {"lv", "se"}, std::nullopt},
        {"綠", {"lv"}, 0.99},
        {"綠", {"lu"}, 0.0},                      // Rime never offers 0 % readings
        {"乾", {"qian"}, std::nullopt},           // converts to an unsettled form
    };
    // These two lists carry counts and no readings, so a word found only here, such as 银行家, has to
    // be spelt from its parts.
    sources.essay = {{"綠色", 40}, {"銀行家", 10}, {"西安", 7}, {"行家", 1}};
    sources.jieba = {{"银行家", 50}, {"家行", 4}, {"银行银行银行银行银", 1000}};
    return sources;
}

// 乾 turns into 干, which has an entry of its own and would change again; that chain makes its
// conversion unsettled. Words that are already Simplified, such as 银行, have no entry.
SimplifiedForms tinyForms() {
    return {{"罷", "罢"}, {"銀行", "银行"}, {"綠色", "绿色"}, {"綠", "绿"}, {"乾", "干"}, {"干", "幹"},
            {"銀行家", "银行家"}};
}

// Scores are base-10 logarithms of probability, and nullopt means the model does not know the
// word. 绿 has the lowest score, -5.5, and so sets the floor the weight tests expect; a rarer word
// added here would move it.
ModelScore tinyModel() {
    return [](const std::string& word) -> std::optional<double> {
        static const std::map<std::string, double> scores = {
            {"银行", -4.1}, {"银", -5.0}, {"行", -3.0}, {"先", -3.6}, {"西安", -4.5}, {"家", -3.2}, {"绿", -5.5}, {"方案", -4.0}};
        const auto found = scores.find(word);
        if (found == scores.end()) return std::nullopt;
        return found->second;
    };
}

// The pointer leads into the given rows, so it is valid only while that vector lives unchanged.
// Null means no row has this reading and word.
const LexiconRow* findRow(const std::vector<LexiconRow>& rows, const std::string& pinyin, const std::string& word) {
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const LexiconRow& row) { return row.pinyin == pinyin && row.word == word; });
    return found == rows.end() ? nullptr : &*found;
}

TEST(LexiconAssembler, KeepsSimplifiedHanWordsWithTrustedReadings) {
    const auto result = assembleLexicon(tinySources(), tinyForms(), tinyModel(), {});
    const auto& rows = result.rows;
    EXPECT_NE(findRow(rows, "yinhang", "银行"), nullptr);
    EXPECT_EQ(findRow(rows, "yinxing", "银行"), nullptr) << "Rime must not add readings to libime's words";
    EXPECT_NE(findRow(rows, "lvse", "绿色"), nullptr) << "Traditional words arrive Simplified";
    EXPECT_NE(findRow(rows, "lv", "绿"), nullptr);
    // Its share of 0.0 keeps this reading out, while lv with 0.99 stays.
    EXPECT_EQ(findRow(rows, "lu", "绿"), nullptr);
    // Neither the form as listed nor its conversion may appear: a Traditional entry in libime's
    // list is dropped, not converted.
    EXPECT_EQ(findRow(rows, "ba", "罷"), nullptr);
    EXPECT_EQ(findRow(rows, "ba", "罢"), nullptr);
    EXPECT_EQ(findRow(rows, "qian", "干"), nullptr) << "a conversion that changes again is dropped";
    EXPECT_EQ(findRow(rows, "qian", "幹"), nullptr);
    EXPECT_EQ(findRow(rows, "bichao", "B超"), nullptr);
    EXPECT_EQ(findRow(rows, "zhong", "中国"), nullptr);
    // 西安 and 先 have the same letters, so only the lengths tell them apart: 2 and 2 for xi'an, 4
    // for xian.
    const LexiconRow* xian = findRow(rows, "xian", "西安");
    ASSERT_NE(xian, nullptr);
    EXPECT_EQ(xian->syllableLengths, std::string("\x02\x02", 2));
    EXPECT_EQ(findRow(rows, "xian", "先")->syllableLengths, std::string("\x04", 1));
}

TEST(LexiconAssembler, SpellsCountedWordsFromTheirPartsWhenCommonEnough) {
    AssemblyOptions options;
    options.smallestEssayCount = 2;
    // 银行家 clears both limits with 10 and 50. 行家 with 1 and 家行 with 4 each miss theirs, which gives
    // the two rare words reported below.
    options.smallestJiebaCount = 5;
    const auto result = assembleLexicon(tinySources(), tinyForms(), tinyModel(), options);
    // The reading keeps the hang of 银行, although 行 alone is mostly xing, as the spelling of 家行
    // below shows.
    EXPECT_NE(findRow(result.rows, "yinhangjia", "银行家"), nullptr);
    EXPECT_EQ(findRow(result.rows, "jiaxing", "家行"), nullptr) << "jieba count 4 is below 5";
    EXPECT_EQ(findRow(result.rows, "xingjia", "行家"), nullptr) << "essay count 1 is below 2";
    EXPECT_EQ(result.report.rareWords, 2u);

    const auto byDefault = assembleLexicon(tinySources(), tinyForms(), tinyModel(), {});
    EXPECT_NE(findRow(byDefault.rows, "jiaxing", "家行"), nullptr) << "every counted word is spelt by default";
    EXPECT_NE(findRow(byDefault.rows, "xingjia", "行家"), nullptr);
    EXPECT_EQ(byDefault.report.rareWords, 0u);
    // Its jieba count of 1000 is far above the limit, so only its nine characters keep it out.
    EXPECT_EQ(findRow(result.rows, "yinhangyinhangyinhangyinhangyin", "银行银行银行银行银"), nullptr)
        << "long words need the model's support";
    EXPECT_EQ(result.report.tooLong, 1u);
}

TEST(LexiconAssembler, RowsAreSortedUniqueAndWeighted) {
    AssemblyOptions options;
    options.weightDivisor = 2;
    const auto result = assembleLexicon(tinySources(), tinyForms(), tinyModel(), options);
    const auto& rows = result.rows;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(result.report.rows, rows.size());
    // Strictly less on reading and word proves the order and the absence of duplicates in one
    // pass.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(std::tie(rows[i - 1].pinyin, rows[i - 1].word), std::tie(rows[i].pinyin, rows[i].word));
    for (const auto& row : rows) EXPECT_GE(row.weight, 1) << row.word;

    // The two splits of fangan share one row, the heavier (fang'an).
    const LexiconRow* fangan = findRow(rows, "fangan", "方案");
    ASSERT_NE(fangan, nullptr);
    // The share of 1.0 beats 0.01, so the lengths are 4 and 2; the lighter fan'gan would give 3
    // and 3.
    EXPECT_EQ(fangan->syllableLengths, std::string("\x04\x02", 2));

    // Model words: 10^score × 10^9 × share / 2.
    EXPECT_EQ(findRow(rows, "yinhang", "银行")->weight, std::llround(std::pow(10.0, -4.1) * 1e9 / 2));
    // 10^-3 × 10^9 is 1,000,000 occurrences; the share of 0.1 and the divisor of 2 leave 50,000.
    EXPECT_EQ(findRow(rows, "hang", "行")->weight, std::llround(std::pow(10.0, -3.0) * 1e9 * 0.1 / 2));
    // 绿色 is unknown to the model: its essay count (×2.75) is under the floor set by the
    // rarest model word (绿, 10^-5.5).
    EXPECT_EQ(findRow(rows, "lvse", "绿色")->weight, std::llround(40 * 2.75 / 2));
    // 绿 weighs 1565, which is 3162 × 0.99 / 2; 银行家 has no score and rests on its counts.
    EXPECT_GT(findRow(rows, "lv", "绿")->weight, findRow(rows, "yinhangjia", "银行家")->weight);
    // The floor is reported in occurrences per 10^9 words, before the weight divisor is applied.
    EXPECT_DOUBLE_EQ(result.report.modelFloor, std::pow(10.0, -5.5) * 1e9);
}

TEST(LexiconAssembler, WordsTheModelLacksAreCappedAtAMultipleOfItsRarestWord) {
    // 绿 (10^-5.5) is the model's rarest word: 3162 occurrences per 10^9 words. 绿色 is
    // counted 5000 times in the essay, 13750 occurrences, which only a ceiling of 10 leaves
    // whole.
    auto sources = tinySources();
    sources.essay = {{"綠色", 5000}};
    const double floor = std::pow(10.0, -5.5) * 1e9;
    // The expected value is the smaller of 13750 and the ceiling times the floor. After halving,
    // the weights are 1581, 3162 and 6875; in the last case the limit of about 31623 is not
    // reached.
    const struct {
        double ceiling;
        double occurrences;
    } cases[] = {{1, floor}, {2, 2 * floor}, {10, 5000 * 2.75}};
    for (const auto& c : cases) {
        AssemblyOptions options;
        options.weightDivisor = 2;
        options.unsupportedCeiling = c.ceiling;
        const auto result = assembleLexicon(sources, tinyForms(), tinyModel(), options);
        EXPECT_EQ(findRow(result.rows, "lvse", "绿色")->weight, std::llround(c.occurrences / 2)) << c.ceiling;
        // The ceiling binds only words without a score, so 绿 weighs 1565 in all three cases.
        EXPECT_EQ(findRow(result.rows, "lv", "绿")->weight, std::llround(floor * 0.99 / 2)) << "model words stay";
        EXPECT_DOUBLE_EQ(result.report.modelFloor, floor);
    }
}

TEST(LexiconAssembler, SameInputGivesTheSameRows) {
    const auto first = assembleLexicon(tinySources(), tinyForms(), tinyModel(), {});
    // Only the two count lists are reversed; the order of the libime and Rime rows is not varied
    // here.
    auto reversed = tinySources();
    std::reverse(reversed.essay.begin(), reversed.essay.end());
    std::reverse(reversed.jieba.begin(), reversed.jieba.end());
    const auto second = assembleLexicon(reversed, tinyForms(), tinyModel(), {});
    EXPECT_EQ(first.rows, second.rows);
}

}  // namespace
}  // namespace orvane::tools
