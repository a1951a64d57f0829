// pinyin_accuracy's command line: which stages decode, beside the other options.
#include <gtest/gtest.h>

#include "bench/accuracy/accuracy_options.h"

namespace orvane::tools {
namespace {

using TolerantStages = engine::MacOSPinyinDecoder::Options::TolerantStages;

TEST(AccuracyOptions, TolerantStagesAreOnUnlessSwitchedOff) {
    struct Case {
        std::vector<std::string> arguments;
        TolerantStages stages;
        TypingVariant variant;
    };
    const std::vector<Case> cases{
        {{}, TolerantStages::on, TypingVariant::exact},
        {{"--no-tolerant-stages"}, TolerantStages::off, TypingVariant::exact},
        {{"--tolerant-stages"}, TolerantStages::on, TypingVariant::exact},
        {{"--variant", "typo", "--no-tolerant-stages"}, TolerantStages::off, TypingVariant::oneTypo},
        {{"--no-tolerant-stages", "--variant", "initials"}, TolerantStages::off, TypingVariant::someInitials},
        {{"--no-tolerant-stages", "--tolerant-stages"}, TolerantStages::on, TypingVariant::exact},
    };
    for (const auto& c : cases) {
        const auto parsed = parseAccuracyOptions(c.arguments, "/set.tsv", "/built");
        ASSERT_TRUE(std::holds_alternative<AccuracyOptions>(parsed)) << ::testing::PrintToString(c.arguments);
        const auto& options = std::get<AccuracyOptions>(parsed);
        EXPECT_EQ(options.tolerantStages, c.stages) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options.run.variant, c.variant) << ::testing::PrintToString(c.arguments);
    }
    // A misspelt switch is not taken for a value-less option.
    EXPECT_TRUE(std::holds_alternative<AccuracyUsageError>(parseAccuracyOptions({"--no-tolerant"}, "/s", "/b")));
}

}  // namespace
}  // namespace orvane::tools
