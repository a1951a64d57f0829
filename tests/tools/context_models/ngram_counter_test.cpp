// Counting rules of the context model builder: Han runs, start records, normalisation.
#include <gtest/gtest.h>

#include <map>

#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "tools/context_models/context_model_builder.h"
#include "tools/corpus/han_runs.h"
#include "tools/context_models/ngram_counter.h"

namespace orvane::tools {
namespace {

using engine::bigramKey;
using engine::fourgramKey;
using engine::trigramKey;

std::map<std::uint64_t, std::uint32_t> countMap(const CountRecords& records) {
    return {records.begin(), records.end()};
}

// Counts with the reference size equal to the input size, so counts stay raw.
CountTables countRaw(std::string_view text) {
    NgramCounter counter;
    countText(text, 1, counter);
    NormalisationOptions options;
    // Read before finish(), which is called on the moved counter and uses it up.
    options.referenceCharacters = counter.characters();
    return std::move(counter).finish(options);
}

TEST(HanRuns, SplitAtEveryNonHanCharacter) {
    const struct {
        std::u32string text;
        std::vector<std::u32string> runs;
    } cases[] = {
        {U"你好，世界。", {U"你好", U"世界"}},
        {U"我们\n你们", {U"我们", U"你们"}},
        {U"买了3个iPhone手机", {U"买了", U"个", U"手机"}},
        {U"好 的", {U"好", U"的"}},
        {U"\U00020000字〇", {U"\U00020000字〇"}},  // extension B and 〇 are Han
        {U"ＡＢ！？", {}},
        {U"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::u32string> runs;
        // The callback receives a view of each run; emplace_back copies it into a string, so the
        // runs can be compared once the walk is over. Text without Han characters, such as the
        // full-width "ＡＢ！？", must not produce an empty run.
        forEachHanRun(c.text, [&](std::u32string_view run) { runs.emplace_back(run); });
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(NgramCounter, CountsInsideRunsWithAStartRecordPerRun) {
    const CountTables tables = countRaw("你好，你好\n世界");
    // A start record is a bigram whose first character is 0. The text has three runs, two starting
    // with 你 and one with 世, which gives start counts of 2 and 1.
    const std::map<std::uint64_t, std::uint32_t> bigrams{
        {bigramKey(0, U'你'), 2}, {bigramKey(U'你', U'好'), 2},
        {bigramKey(0, U'世'), 1}, {bigramKey(U'世', U'界'), 1}};
    EXPECT_EQ(countMap(tables.bigram), bigrams);  // nothing across "，" or the line break
    // Two-character runs are too short for a trigram, and a start record is not extended into one.
    EXPECT_TRUE(tables.trigram.empty());
    EXPECT_TRUE(tables.fourgram.empty());
}

TEST(NgramCounter, CountsTrigramsAndFourgramsInLongRuns) {
    const CountTables tables = countRaw("我们你好吗");
    EXPECT_EQ(countMap(tables.trigram), (std::map<std::uint64_t, std::uint32_t>{
                                         {trigramKey(U'我', U'们', U'你'), 1},
                                         {trigramKey(U'们', U'你', U'好'), 1},
                                         {trigramKey(U'你', U'好', U'吗'), 1}}));
    // A run of n characters gives n - 2 trigrams and n - 3 fourgrams, here 3 and 2 from five
    // characters.
    EXPECT_EQ(countMap(tables.fourgram), (std::map<std::uint64_t, std::uint32_t>{
                                          {fourgramKey(U"我们你好"), 1}, {fourgramKey(U"们你好吗"), 1}}));
    // Four neighbouring pairs and one start record.
    EXPECT_EQ(tables.bigram.size(), 5u);
}

TEST(NgramCounter, OrdersEachTableAsItsFileDoes) {
    // Enough distinct fourgrams that some hashes have the top bit set.
    const CountTables tables = countRaw("天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏");
    // Signed and unsigned order differ only when the top bit is set in some keys. Without a
    // negative key the loop below would pass for either order, so the test insists on having seen
    // one.
    bool sawNegative = false;
    for (std::size_t i = 1; i < tables.fourgram.size(); ++i) {
        // Strictly less, so a key stored twice fails as well as one out of place.
        EXPECT_LT(static_cast<std::int64_t>(tables.fourgram[i - 1].first),
                  static_cast<std::int64_t>(tables.fourgram[i].first));
    }
    for (const auto& record : tables.fourgram) sawNegative |= static_cast<std::int64_t>(record.first) < 0;
    EXPECT_TRUE(sawNegative);
    // Trigram and bigram keys are compared as unsigned numbers, unlike the fourgrams above.
    for (std::size_t i = 1; i < tables.trigram.size(); ++i) EXPECT_LT(tables.trigram[i - 1].first, tables.trigram[i].first);
    for (std::size_t i = 1; i < tables.bigram.size(); ++i) EXPECT_LT(tables.bigram[i - 1].first, tables.bigram[i].first);
}

TEST(NgramCounter, NormalisesToTheReferenceSizeRoundsAndClamps) {
    NgramCounter counter;
    countText("你好你", 1, counter);  // 3 characters
    countText("好", 0.5, counter);    // 0.5 weighted characters
    // The weight applies to the character total as well as to the counts, so the factor becomes 7
    // / 3.5 = 2.
    EXPECT_EQ(counter.characters(), 3.5);
    NormalisationOptions options;
    options.referenceCharacters = 7;  // factor 2
    const auto bigrams = countMap(std::move(counter).finish(options).bigram);
    // The first text has one run that starts with 你, and 1 x 2 = 2.
    EXPECT_EQ(bigrams.at(bigramKey(0, U'你')), 2u);
    EXPECT_EQ(bigrams.at(bigramKey(0, U'好')), 1u);  // 0.5 x 2
    EXPECT_EQ(bigrams.at(bigramKey(U'你', U'好')), 2u);

    NgramCounter large;
    countText("你好", 1, large);
    countText("你", 0.2, large);
    options.referenceCharacters = 1e12;  // 2.2 characters: the pair would count 4.5e11
    const auto scaled = countMap(std::move(large).finish(options).bigram);
    // Clamped to the largest 32-bit value; plain narrowing would wrap round to an unrelated
    // smaller count.
    EXPECT_EQ(scaled.at(bigramKey(U'你', U'好')), 4294967295u);

    NgramCounter tiny;
    countText("你好", 1, tiny);
    countText("好你", 0.1, tiny);
    options.referenceCharacters = tiny.characters();  // factor 1: 0.1 rounds to 0 and is dropped
    const auto rounded = countMap(std::move(tiny).finish(options).bigram);
    // A count that rounds to 0 leaves no record at all, instead of one holding zero.
    EXPECT_FALSE(rounded.contains(bigramKey(U'好', U'你')));
    EXPECT_EQ(rounded.at(bigramKey(U'你', U'好')), 1u);
}

TEST(NgramCounter, MinimumCountDropsRareRecords) {
    NgramCounter counter;
    countText("你好。你好。你们", 1, counter);
    NormalisationOptions options;
    options.referenceCharacters = counter.characters();
    // The limit is inclusive: 你好 occurs twice and stays, while 你们 occurs once and goes. The start
    // record counts all three runs, so it keeps 3 although one of those runs lost its pair.
    options.minimumCount = 2;
    const auto bigrams = countMap(std::move(counter).finish(options).bigram);
    EXPECT_EQ(bigrams, (std::map<std::uint64_t, std::uint32_t>{{bigramKey(0, U'你'), 3}, {bigramKey(U'你', U'好'), 2}}));
}

TEST(NgramCounter, ConditionalEstimateDividesByHowOftenTheContextOccurs) {
    // 他 is five times as common as 她, but after 她 comes 很 every time,
    // after 他 only one time in five: the stored figure must follow the
    // continuation, not how common the first character is.
    NgramCounter counter;
    countText("他很好\n他是\n他是\n他是\n他是\n她很好", 1, counter);
    NormalisationOptions options;
    options.estimate = CountEstimate::conditional;
    // The stored figure is the scale times the share of the context's occurrences that continue
    // this way, so 1000 reads as "every time".
    options.conditionalScales = {1000, 1000, 1000};
    // Without a discount the estimates are plain ratios, which keeps the expected values easy to
    // work out.
    options.contextDiscount = 0;
    CountTables tables = std::move(counter).finish(options);
    const auto bigrams = countMap(tables.bigram);
    EXPECT_EQ(bigrams.at(bigramKey(U'她', U'很')), 1000u);
    // 他 is followed by 很 once in 5 occurrences: 1000 x 1 / 5. For 她 it is 1 in 1, although both
    // pairs occur equally often in the text.
    EXPECT_EQ(bigrams.at(bigramKey(U'他', U'很')), 200u);
    EXPECT_EQ(bigrams.at(bigramKey(U'他', U'是')), 800u);
    // For a start record the context is the start of a run, so it is divided by the number of
    // runs: 1000 x 5 / 6 = 833.3, rounded to 833.
    EXPECT_EQ(bigrams.at(bigramKey(0, U'他')), 833u);  // 5 of the 6 runs start with it
    // The context of a trigram is its first two characters: 他很 occurs once and 好 follows it.
    EXPECT_EQ(countMap(tables.trigram).at(trigramKey(U'他', U'很', U'好')), 1000u);
}

TEST(NgramCounter, ConditionalEstimateDiscountsRareContextsAndKeepsFourgramsApart) {
    NgramCounter counter;
    // Two four-grams share the context 我们是; a third has its own.
    countText("我们是好\n我们是好\n我们是人\n你们是好", 1, counter);
    NormalisationOptions options;
    options.estimate = CountEstimate::conditional;
    // In the order bigram, trigram, fourgram. Unequal scales make a mix-up between the orders show
    // in the results.
    options.conditionalScales = {10, 100, 1000};  // each order its own
    // Added to the context's count in the divisor, so a context seen once gives at most half the
    // scale, while a frequent one is hardly reduced.
    options.contextDiscount = 1;
    const CountTables tables = std::move(counter).finish(options);
    const auto fourgrams = countMap(tables.fourgram);
    // 我们是 occurs three times and 你们是 once, and each must keep its own divisor. If the two were
    // pooled because they share 们是, this would be 2 / (4 + 1), or 400.
    EXPECT_EQ(fourgrams.at(fourgramKey(U"我们是好")), 500u);  // 2 / (3 + 1)
    EXPECT_EQ(fourgrams.at(fourgramKey(U"我们是人")), 250u);  // 1 / (3 + 1)
    EXPECT_EQ(fourgrams.at(fourgramKey(U"你们是好")), 500u);  // 1 / (1 + 1)
    EXPECT_EQ(countMap(tables.bigram).at(bigramKey(U'们', U'是')), 8u);          // 4 / (4 + 1)
    // 们是 occurs in all four lines and is followed by 好 in three of them, so here the two
    // beginnings do count together: 100 x 3 / 5.
    EXPECT_EQ(countMap(tables.trigram).at(trigramKey(U'们', U'是', U'好')), 60u);  // 3 / (4 + 1)
}

TEST(KeyAccumulator, MergesEqualKeysAcrossCompactions) {
    KeyAccumulator<std::uint64_t> accumulator;
    constexpr int kAdds = 3'000'000;  // several compactions
    // The same seven keys, 0 to 6000, keep coming back, so each of them is spread over every
    // compaction and its parts have to be added up.
    for (int i = 0; i < kAdds; ++i) accumulator.add(static_cast<std::uint64_t>(i % 7) * 1000, 1);
    const auto merged = accumulator.take();
    // ASSERT, because the loop below computes its expected keys from the position and would mean
    // little with a different number of entries.
    ASSERT_EQ(merged.size(), 7u);
    double total = 0;
    for (std::size_t k = 0; k < merged.size(); ++k) {
        // take() returns the keys in ascending order, each of them once.
        EXPECT_EQ(merged[k].first, k * 1000);
        total += merged[k].second;
    }
    // Exact equality is fine here: the sums are whole numbers far below the limit up to which a
    // double holds every integer.
    EXPECT_EQ(total, kAdds);
}

}  // namespace
}  // namespace orvane::tools
