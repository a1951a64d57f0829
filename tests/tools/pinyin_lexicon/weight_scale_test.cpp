/*
 * Checks how evidence from a language model, an essay count and a jieba count is turned into one
 * scale, then into the integer weight that is stored. The model's log probability wins when
 * present; the other two are fallbacks held at or below the model floor.
 */
#include "tools/pinyin_lexicon/weight_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::tools {
namespace {

TEST(WeightScale, PutsEverySourceOnOccurrencesPerBillionWords) {
    WeightScale scale;
    scale.modelFloor = 500;
    struct Case {
        const char* name;
        WordEvidence evidence;
        double share;
        double expected;
    };
    // A model value of -4 gives 10^-4 × 10^9 = 100000 and the counts beside it are ignored. Essay
    // counts scale by 2.75 and jieba counts by 74, so 100 jieba counts make 7400, are clipped to
    // 500 and then halved to 250. Sharing before clipping would leave 500.
    const Case cases[] = {
        {"model", {-4.0, 10, 10}, 1.0, 1e5},
        {"model times reading share", {-4.0, {}, {}}, 0.25, 2.5e4},
        {"essay below the floor", {{}, 100, 3}, 1.0, 275},
        {"essay clipped to the floor", {{}, 1000, {}}, 1.0, 500},
        {"essay count 0 falls back to jieba", {{}, 0, 5}, 1.0, 370},
        {"jieba clipped to the floor", {{}, {}, 100}, 1.0, 500},
        {"clipped, then shared", {{}, {}, 100}, 0.5, 250},
        {"no evidence", {{}, {}, {}}, 1.0, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(scale.occurrences(c.evidence, c.share), c.expected, 1e-6) << c.name;
}

TEST(WeightScale, UnsupportedWordsNeverOutrankTheRarestSupportedOne) {
    WeightScale scale;
    scale.modelFloor = std::pow(10.0, -6.26) * 1e9;
    const double rarestSupported = scale.occurrences({-6.26, {}, {}}, 1.0);
    const double hugeEssay = scale.occurrences({{}, 1'000'000'000, {}}, 1.0);
    const double hugeJieba = scale.occurrences({{}, {}, 1'000'000'000}, 1.0);
    // Equality is allowed because the clipped words land exactly on the floor, about 549.5, which
    // is also the rarest model word's value.
    EXPECT_LE(scale.storedWeight(hugeEssay), scale.storedWeight(rarestSupported));
    EXPECT_LE(scale.storedWeight(hugeJieba), scale.storedWeight(rarestSupported));
}

TEST(WeightScale, StoredWeightsAreRoundedAndAtLeastOne) {
    WeightScale scale;
    scale.divisor = 2;
    EXPECT_EQ(scale.storedWeight(0), 1);
    EXPECT_EQ(scale.storedWeight(-5), 1);
    EXPECT_EQ(scale.storedWeight(1.2), 1);
    EXPECT_EQ(scale.storedWeight(5), 3);  // 2.5 rounds away from zero
    EXPECT_EQ(scale.storedWeight(1e9), 500'000'000);
    scale.divisor = 1000;
    EXPECT_EQ(scale.storedWeight(1499), 1);
    EXPECT_EQ(scale.storedWeight(1500), 2);
}

}  // namespace
}  // namespace orvane::tools
