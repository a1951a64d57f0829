// The nine-key engine's guarantees over tables of the real sizes: every short
// digit string and random long ones, with and without separators.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "app/keyboard/t9_pinyin_engine.h"
#include "tests/app/keyboard/standin_pinyin_tables.h"

namespace orvane::app {
namespace {

// Builds one large set of tables for the suite and gives each test its own engine over them. Two
// sweeps, one exhaustive and one random, send digit strings through checkDigits, which tests rules
// that need no stored answer: size limits, no repeats, smaller results being prefixes of larger
// ones, and labels that encode back to the typed digits. The other tests build their expectations
// from the engine's own partial answers or from table rows.
class T9PinyinEngineTableTest : public ::testing::Test {
protected:
    // The suite set-up runs before the first fixture is constructed, which matters because the
    // engine member dereferences this pointer in its initialiser. The raw pointer owns the tables
    // until the tear-down deletes them.
    static void SetUpTestSuite() { tables_ = orvane::testing::makeStandInPinyinTables().release(); }
    static void TearDownTestSuite() { delete std::exchange(tables_, nullptr); }

    // Turns a label back into digits and skips separators: ni'hao becomes 64426.
    std::string encode(std::string_view letters) const {
        // The function refers to the long-lived owner, not to the temporary bundle it is taken
        // from, so it can be kept and called in the loop.
        const auto digitOf = tables_->tables().keypadDigit;
        std::string digits;
        for (const char letter : letters) {
            if (letter != '\'') digits.append(digitOf(std::string_view(&letter, 1)));
        }
        return digits;
    }

    // Every guarantee that holds for any digits.
    void checkDigits(const std::string& digits) const {
        SCOPED_TRACE(digits);
        const std::vector<std::string> shown = engine_.labelsFor(digits);
        const std::vector<std::string> wide = engine_.labelsFor(digits, 24);
        ASSERT_LE(shown.size(), 18u);
        ASSERT_LE(wide.size(), 24u);
        EXPECT_EQ(std::set<std::string>(wide.begin(), wide.end()).size(), wide.size()) << "a label twice";
        ASSERT_TRUE(std::equal(shown.begin(), shown.end(), wide.begin())) << "the shown labels are not a prefix";
        // With separators each part may be extended on its own, so the rule does not carry over:
        // mia'hao can answer 64'426 but encodes to 642426.
        if (digits.find('\'') == std::string::npos) {
            for (const std::string& label : wide) {
                const std::string spelled = encode(label);
                EXPECT_TRUE(spelled.starts_with(digits)) << label << " spells " << spelled;
            }
        }
        // Choosing the last shown label means that a label other than the first is put forward
        // whenever there are several.
        const std::vector<std::string> candidates = engine_.candidatesFor(digits, shown.empty() ? "" : shown.back());
        EXPECT_LE(candidates.size(), 12u);
        EXPECT_EQ(std::set<std::string>(candidates.begin(), candidates.end()).size(), candidates.size());
        for (const std::string& candidate : candidates) EXPECT_FALSE(candidate.empty());
        // The reverse is not demanded: labels may exist without yielding candidates.
        if (wide.empty()) {
            EXPECT_THAT(candidates, ::testing::IsEmpty());
        }
    }

    static orvane::testing::OwnedPinyinTables* tables_;
    T9PinyinEngine engine_{tables_->tables()};
};

orvane::testing::OwnedPinyinTables* T9PinyinEngineTableTest::tables_ = nullptr;

TEST_F(T9PinyinEngineTableTest, EveryDigitStringOfOneToFourDigits) {
    std::vector<std::string> level = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> next;
        for (const std::string& digits : level) {
            // Each level appends eight digits to every string of the one before, giving 8, 64, 512
            // and 4096 strings, 4680 checks in all.
            for (char digit = '2'; digit <= '9'; ++digit) next.push_back(digits + digit);
        }
        for (const std::string& digits : next) checkDigits(digits);
        level = std::move(next);
    }
    // Only exact spellings encode to exactly the digits; every 2-digit string has some reading.
    EXPECT_FALSE(engine_.labelsFor("64").empty());
    EXPECT_EQ(encode(engine_.labelsFor("64").front()), "64");
}

TEST_F(T9PinyinEngineTableTest, RandomLongDigitsWithAndWithoutSeparators) {
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(36);
    std::uniform_int_distribution<int> digit('2', '9');
    std::uniform_int_distribution<int> length(1, 16);
    std::bernoulli_distribution separate(0.25);
    for (int round = 0; round < 600; ++round) {
        std::string digits;
        const int n = length(random);
        const bool withSeparators = round % 2 == 1;
        for (int i = 0; i < n; ++i) {
            // The distribution works on int, as char is not a permitted type for it, hence the
            // cast.
            digits.push_back(static_cast<char>(digit(random)));
            // A separator goes only between two digits, so there is no leading, trailing or
            // doubled one here. Odd rounds may have them, even rounds do not.
            if (withSeparators && i + 1 < n && separate(random)) digits.push_back('\'');
        }
        checkDigits(digits);
    }
}

TEST_F(T9PinyinEngineTableTest, SeparatedDigitsCombineThePartsOwnFirstEightLabels) {
    const auto firstEight = [&](std::string_view part) {
        auto labels = engine_.labelsFor(part, 12);
        if (labels.size() > 8) labels.resize(8);
        return labels;
    };
    const auto first = firstEight("64");
    const auto second = firstEight("426");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    std::vector<std::string> expected;
    for (const auto& a : first) {
        for (const auto& b : second) {
            // The second part varies fastest and 18 is the default limit. With eight labels on
            // each side, the first two labels of the first part are used fully and the third gives
            // two pairs.
            if (expected.size() < 18) expected.push_back(a + "'" + b);
        }
    }
    EXPECT_EQ(engine_.labelsFor("64'426"), expected);
    // Extra separators at the ends or in a row leave the same two parts.
    EXPECT_EQ(engine_.labelsFor("'64''426'"), expected);
}

TEST_F(T9PinyinEngineTableTest, ChosenSegmentedLabelOffersItsWholeWordFirst) {
    const auto labels = engine_.labelsFor("64426", 24);
    ASSERT_THAT(labels, ::testing::Contains("ni'hao"));
    const auto candidates = engine_.candidatesFor("64426", "ni'hao");
    // The whole word is looked up under the label without its separator.
    const auto whole = tables_->tables().candidates("nihao");
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(candidates.front(), whole.front());
    // Then the joins of the first two characters of ni and of hao.
    const auto ni = tables_->tables().candidates("ni");
    const auto hao = tables_->tables().candidates("hao");
    // Pairing the first character of ni with the second of hao avoids the pair of first
    // characters, which could be the whole word itself and would prove nothing about joins.
    const std::string join = std::string(ni[0]) + std::string(hao[1]);
    EXPECT_THAT(candidates, ::testing::Contains(join));
}

}  // namespace
}  // namespace orvane::app
