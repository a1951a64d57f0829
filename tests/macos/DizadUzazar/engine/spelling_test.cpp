// Syllable segmentation and display spelling as case tables.
#include "macos/DizadUzazar/engine/spelling/pinyin_lexicon.h"

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

using Syllables = std::vector<std::string>;

// The weights are lopsided on purpose: xi and an weigh 90000 against 1 for xian, so only a rule
// that counts syllables first can put xian ahead. No entry starts with b or q, which makes those
// letters stray in the display cases.
const PinyinSpellingModel::Weights kSyllableWeights{
    {"ni", 500}, {"hao", 600},  {"zhong", 800}, {"guo", 700}, {"ren", 900}, {"xi", 90000}, {"an", 90000},
    {"xian", 1}, {"fan", 100},  {"gan", 100},   {"fang", 10}, {"a", 50},    {"zi", 3},     {"e", 5},
    {"ng", 8},   {"m", 5},      {"n", 10},
};

class SpellingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(model.prepare(kSyllableWeights)); }
    PinyinSpellingModel model;
    // Members initialise in declaration order, so model has to stay above lexicon, which is built
    // from it.
    PinyinLexicon lexicon{model};
};

// The expected numbers are the natural log of weight + 1, times 1000, cut to an integer: ln 2
// gives 693, ln 101 gives 4615, and ln 1001 = 6.90875 gives 6908 where rounding would give 6909.
// Zero and negative weights score 0.
TEST(SyllableScore, IsTruncatedThousandfoldLog) {
    EXPECT_EQ(PinyinSpellingModel::syllableScore(0), 0);
    EXPECT_EQ(PinyinSpellingModel::syllableScore(-5), 0);
    EXPECT_EQ(PinyinSpellingModel::syllableScore(1), 693);
    EXPECT_EQ(PinyinSpellingModel::syllableScore(100), 4615);
    EXPECT_EQ(PinyinSpellingModel::syllableScore(1000), 6908);
}

TEST(SpellingModelPrepare, AnEmptyMapKeepsTheTableAndNasalsExceptNgAreDropped) {
    PinyinSpellingModel model;
    EXPECT_FALSE(model.prepare({}));
    EXPECT_TRUE(model.table().empty());
    ASSERT_TRUE(model.prepare({{"m", 1}, {"n", 1}, {"ng", 1}, {"a", 1}}));
    // Of the three nasals only ng survives beside a, and the refused empty map below must leave
    // these two entries in place.
    EXPECT_EQ(model.table(), (PinyinSpellingModel::Weights{{"ng", 1}, {"a", 1}}));
    EXPECT_FALSE(model.prepare({}));
    EXPECT_EQ(model.table().size(), 2u);
}

TEST(SpellingModelPrepare, BeforeAnyTableNothingSegmentsAndApostrophesStillShowAsPrimes) {
    PinyinSpellingModel model;
    EXPECT_TRUE(model.segmentations("nihao", 1).empty());
    EXPECT_EQ(PinyinLexicon(model).displaySpelling("ni'hao", UnmatchedLetters::recover), "ni′hao");
    EXPECT_EQ(model.partialDisplaySpelling("nihao"), "nihao");
}

TEST_F(SpellingTest, FewerSyllablesWinOverHeavierOnes) {
    const auto xian = model.segmentations("xian", 4);
    ASSERT_EQ(xian.size(), 2u);
    EXPECT_EQ(xian[0].syllables, Syllables{"xian"});
    EXPECT_EQ(xian[1].syllables, (Syllables{"xi", "an"}));
    // The two-syllable path scores 22814 against 693 for xian and still comes second, because the
    // score only ranks paths with equal syllable counts.
    EXPECT_EQ(xian[1].score, 2 * PinyinSpellingModel::syllableScore(90000));
}

TEST_F(SpellingTest, EqualCountsRankByScoreThenShorterFirstSyllable) {
    // Both spell two syllables; an weighs 90000, so fang+an outscores fan+gan.
    const auto fangan = model.segmentations("fangan", 3);
    ASSERT_EQ(fangan.size(), 2u);
    // fang + an scores 2397 + 11407 = 13804, while fan + gan scores 4615 + 4615 = 9230.
    EXPECT_EQ(fangan[0].syllables, (Syllables{"fang", "an"}));
    EXPECT_EQ(fangan[1].syllables, (Syllables{"fan", "gan"}));

    PinyinSpellingModel flat;
    ASSERT_TRUE(flat.prepare({{"fan", 1}, {"gan", 1}, {"fang", 1}, {"an", 1}}));
    const auto tied = flat.segmentations("fangan", 3);
    ASSERT_EQ(tied.size(), 2u);
    EXPECT_EQ(tied[0].syllables, (Syllables{"fan", "gan"}));  // equal scores: the shorter first syllable first
}

TEST_F(SpellingTest, LengthAndLimitBounds) {
    // Only the syllable a fits a run of that letter, so 40 letters have exactly one split. Forty
    // is the longest input that is segmented; 41 gives nothing.
    EXPECT_EQ(model.segmentations(std::string(40, 'a'), 1).size(), 1u);
    EXPECT_TRUE(model.segmentations(std::string(41, 'a'), 1).empty());
    EXPECT_TRUE(model.segmentations("nihao", 0).empty());
    EXPECT_TRUE(model.segmentations("", 1).empty());
    // A path has to cover the whole input, so one trailing letter that fits no syllable leaves no
    // path at all.
    EXPECT_TRUE(model.segmentations("nihaoq", 1).empty());
}

TEST_F(SpellingTest, SyllablePrefixTest) {
    EXPECT_TRUE(model.isSyllablePrefix("zho"));
    EXPECT_TRUE(model.isSyllablePrefix("r"));
    // The empty string counts as a prefix, while zhongg fails because it runs past zhong.
    EXPECT_TRUE(model.isSyllablePrefix(""));
    EXPECT_FALSE(model.isSyllablePrefix("q"));
    EXPECT_FALSE(model.isSyllablePrefix("zhongg"));
}

// One input with its expected display in each mode. The two differ only where some letters neither
// form nor begin a syllable.
struct DisplayCase {
    const char* name;
    std::string input;
    std::string recovered;    // UnmatchedLetters::recover
    std::string asTyped;      // UnmatchedLetters::keepAsTyped
};

class DisplaySpellingTest : public SpellingTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplaySpellingTest, ShowsSyllablesWithPrimes) {
    EXPECT_EQ(lexicon.displaySpelling(GetParam().input, UnmatchedLetters::recover), GetParam().recovered);
    EXPECT_EQ(lexicon.displaySpelling(GetParam().input, UnmatchedLetters::keepAsTyped), GetParam().asTyped);
}

// Each piece is 40 letters and could be segmented alone; it is the total of 81 characters,
// apostrophe included, that leaves the input unchanged.
const std::string k81 = std::string(40, 'a') + "'" + std::string(40, 'a');

// Gives count letters joined by count - 1 primes, so 3 yields a′a′a.
std::string primedLetters(int count) {
    std::string shown = "a";
    for (int i = 1; i < count; ++i) shown += "′a";
    return shown;
}
// The 80-character case has 40 + 39 = 79 letters. The typed apostrophe shows as a prime like the
// gaps between syllables, so the result is one even run.
const std::string kPrimedA79 = primedLetters(79);

// In bqz, recovery groups b and q, which begin no syllable, and splits off z, which begins zi and
// zhong. The r in zhongguor begins ren, so both modes show it as an unfinished syllable. The case
// names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DisplaySpellingTest,
    ::testing::Values(
        DisplayCase{"WholeInput", "nihao", "ni′hao", "ni′hao"},
        DisplayCase{"XianIsOneSyllable", "xian", "xian", "xian"},
        DisplayCase{"UserApostrophe", "xi'an", "xi′an", "xi′an"},
        DisplayCase{"DoubleApostropheKeepsTheEmptyPiece", "xi''an", "xi′′an", "xi′′an"},
        DisplayCase{"PrimeActsAsApostrophe", "xi′an", "xi′an", "xi′an"},
        DisplayCase{"LeadingAndTrailingApostrophes", "'ni'", "′ni′", "′ni′"},
        DisplayCase{"UnfinishedLastSyllable", "zhongguor", "zhong′guo′r", "zhong′guo′r"},
        DisplayCase{"OneStrayLetterStaysAsTyped", "q", "q", "q"},
        DisplayCase{"StrayLettersAreGrouped", "bqz", "bq′z", "bqz"},
        DisplayCase{"StrayLetterAfterSyllables", "nihaoq", "ni′hao′q", "nihaoq"},
        DisplayCase{"EightyOneCharactersUnchanged", k81, k81, k81},
        DisplayCase{"EightyCharactersAreShown", std::string(40, 'a') + "'" + std::string(39, 'a'), kPrimedA79,
                    kPrimedA79}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpellingTest, SpellingPathsAreTheSegmentationsSyllables) {
    EXPECT_EQ(lexicon.spellingPaths("xian", 8), (std::vector<Syllables>{{"xian"}, {"xi", "an"}}));
    EXPECT_TRUE(lexicon.spellingPaths("q", 8).empty());
}

}  // namespace
}  // namespace orvane::engine
