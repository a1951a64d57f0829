// pinyin_accuracy's command line: which stages decode, beside the other options.
#include <gtest/gtest.h>

#include "bench/accuracy/accuracy_options.h"

namespace orvane::tools {
namespace {

using TolerantStages = engine::MacOSPinyinDecoder::Options::TolerantStages;

// The stage switch and the typing variant must not affect each other, whichever comes first on the
// command line.
TEST(AccuracyOptions, TolerantStagesAreOnUnlessSwitchedOff) {
    struct Case {
        std::vector<std::string> arguments;
        TolerantStages stages;
        TypingVariant variant;
    };
    // The last row gives both switches and expects the later one to win: off, then on, ends as on.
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
        // The result holds either options or a usage error. Asserting the kind first keeps
        // std::get from throwing on a row that failed to parse.
        ASSERT_TRUE(std::holds_alternative<AccuracyOptions>(parsed)) << ::testing::PrintToString(c.arguments);
        const auto& options = std::get<AccuracyOptions>(parsed);
        EXPECT_EQ(options.tolerantStages, c.stages) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options.run.variant, c.variant) << ::testing::PrintToString(c.arguments);
    }
    // A misspelt switch is not taken for a value-less option.
    EXPECT_TRUE(std::holds_alternative<AccuracyUsageError>(parseAccuracyOptions({"--no-tolerant"}, "/s", "/b")));
}

TEST(AccuracyOptions, ItemSetsReplaceTheSentenceSetAndMayBeTypedAsIntended) {
    // Taking the vector by value lets each call pass a braced list, and the two paths stay the
    // same throughout.
    const auto parse = [](std::vector<std::string> arguments) {
        return parseAccuracyOptions(arguments, "/set.tsv", "/built");
    };
    const auto typed = parse({"--items", "/abbrev.tsv"});
    ASSERT_TRUE(std::holds_alternative<AccuracyOptions>(typed));
    EXPECT_EQ(std::get<AccuracyOptions>(typed).items, std::filesystem::path("/abbrev.tsv"));
    EXPECT_EQ(std::get<AccuracyOptions>(typed).itemTyping, ItemTyping::asTyped);

    const auto intended = parse({"--as-intended", "--items", "/typo.tsv", "--no-tolerant-stages"});
    ASSERT_TRUE(std::holds_alternative<AccuracyOptions>(intended));
    EXPECT_EQ(std::get<AccuracyOptions>(intended).itemTyping, ItemTyping::asIntended);
    // With no arguments the item set stays empty, and std::get would throw if the empty command
    // line were a usage error.
    EXPECT_EQ(std::get<AccuracyOptions>(parse({})).items, std::nullopt);

    // Three refusals: intended typing without an item set to apply it to, an item set combined
    // with a typing variant, and an item option that lacks its path.
    for (const auto& wrong : std::vector<std::vector<std::string>>{
             {"--as-intended"}, {"--items", "/a.tsv", "--variant", "typo"}, {"--items"}}) {
        EXPECT_TRUE(std::holds_alternative<AccuracyUsageError>(parse(wrong))) << ::testing::PrintToString(wrong);
    }
}

}  // namespace
}  // namespace orvane::tools
