// The engine on the built lexicon: preparation and the words everyone types.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/engine/data/built_engine_suite.h"

namespace orvane::engine {
namespace {

// Checks the prepared engine below the level of decoding, by asking for lexicon entries directly.
// One engine is started for each suite and shared by its tests, and the parameterised class
// inherits both the hooks and firstWord. Exact lookups are checked through a table of readings,
// while prefix and initials lookups have one test that finds the same word both ways. Each test
// asserts prepared_ first, because a failed prepare does not stop the suite.
class RealLexiconTest : public testing::BuiltEngineSuite {
protected:
    static void SetUpTestSuite() { startEngine("real-lexicon"); }
    static void TearDownTestSuite() { stopEngine(); }

    // Gives an empty string when the reading has no entry. That matches no accepted word, so the
    // caller's check fails with a message and front() is never called on an empty list.
    static std::string firstWord(const std::string& reading) {
        const auto found = engine_->entries(reading, LookupMode::exact, 0, neverCancelled);
        return found.empty() ? std::string() : found.front().text;
    }
};

TEST_F(RealLexiconTest, PreparesWithItsIndex) {
    ASSERT_TRUE(prepared_) << engine_->failureReason().value_or("");
    EXPECT_NE(engine_->initialsIndex(), nullptr);
    EXPECT_EQ(engine_->version().size(), 64u);
    EXPECT_GT(engine_->standardSyllables().size(), 380u);  // Mandarin has about 400 syllables
}

// A reading passes when its top entry is any one of acceptedFirst: xian may rank either 西安 or 先
// first.
struct CommonWord {
    const char* reading;
    std::vector<std::string> acceptedFirst;
};

class CommonWordTest : public RealLexiconTest, public ::testing::WithParamInterface<CommonWord> {};

TEST_P(CommonWordTest, RanksFirstInTheExactLookup) {
    ASSERT_TRUE(prepared_);
    const std::string first = firstWord(GetParam().reading);
    EXPECT_NE(std::find(GetParam().acceptedFirst.begin(), GetParam().acceptedFirst.end(), first),
              GetParam().acceptedFirst.end())
        << GetParam().reading << " ranks " << first << " first";
}

INSTANTIATE_TEST_SUITE_P(Words, CommonWordTest,
                         ::testing::Values(CommonWord{"nihao", {"你好"}}, CommonWord{"zhongguo", {"中国"}},
                                           CommonWord{"yinhang", {"银行"}}, CommonWord{"lvse", {"绿色"}},
                                           CommonWord{"xian", {"西安", "先"}}),
                         [](const auto& info) { return std::string(info.param.reading); });

TEST_F(RealLexiconTest, PrefixAndInitialsFindZhongguo) {
    ASSERT_TRUE(prepared_);
    const auto prefix = engine_->entries("zhongg", LookupMode::prefix, 20, neverCancelled);
    ASSERT_FALSE(prefix.empty());
    EXPECT_EQ(prefix.front().text, "中国");
    // zg is also 这个 and others; 中国 must be among the first few.
    const auto initials = engine_->entries("zg", LookupMode::initials, 10, neverCancelled);
    EXPECT_TRUE(std::any_of(initials.begin(), initials.end(), [](const Entry& e) { return e.text == "中国"; }));
}

}  // namespace
}  // namespace orvane::engine
