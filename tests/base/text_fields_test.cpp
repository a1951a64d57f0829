/*
 * Runs table-driven checks on splitting text at a separator and on reading a number from text.
 * Splitting must give one field more than there are separators, and parsing must give a value only
 * when the number fills the whole text.
 */
#include "base/text_fields.h"
#include "base/whole_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::base {
namespace {

using Fields = std::vector<std::string_view>;

TEST(SplitFields, KeepsEveryFieldEmptyOnesIncluded) {
    struct Case {
        std::string_view text;
        Fields fields;
    };
    // Two tabs make three fields, so a tab at either end adds an empty one, and empty text is
    // still one empty field.
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\tb", {"a", "b"}},
        {"a\t\tb", {"a", "", "b"}},
        {"\ta\t", {"", "a", ""}},
        {"\t", {"", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitFields(c.text, '\t'), c.fields) << c.text;
}

TEST(ParseWholeNumber, TakesTheNumberOnlyWhenItIsAllOfTheText) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> value;
    };
    // An empty optional marks a refusal, which keeps it apart from a parsed 0. The last row is one
    // past INT64_MAX and must be refused, not clamped.
    const Case cases[] = {
        {"0", 0},       {"42", 42},          {"-7", -7},
        {"", {}},       {"+1", {}},          {" 1", {}},
        {"1 ", {}},     {"1x", {}},          {"0x10", {}},
        {"9223372036854775807", INT64_MAX}, {"9223372036854775808", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseWholeNumber<std::int64_t>(c.text), c.value) << c.text;

    EXPECT_EQ(parseWholeNumber<double>("-2.5e1"), -25.0);
    EXPECT_EQ(parseWholeNumber<double>("1."), 1.0);
    EXPECT_EQ(parseWholeNumber<double>("1e"), std::nullopt);
    EXPECT_EQ(parseWholeNumber<double>("."), std::nullopt);
    // Too large for a double, so it is refused and not rounded to infinity.
    EXPECT_EQ(parseWholeNumber<double>("1e999"), std::nullopt);
    EXPECT_TRUE(std::isinf(*parseWholeNumber<double>("inf")));  // callers needing finite values check
}

}  // namespace
}  // namespace orvane::base
