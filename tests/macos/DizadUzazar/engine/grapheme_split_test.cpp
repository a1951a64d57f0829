// Splitting into user-perceived characters: the quick split of plain letters
// and Han text must agree with the full cluster rules where they meet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/text/grapheme_split.h"

namespace orvane::engine {
namespace {

TEST(GraphemeSplit, KeepsJoinedCodePointsTogether) {
    using Characters = std::vector<std::string>;
    const struct {
        const char* name;
        std::string text;
        Characters characters;
    } cases[] = {
        {"letters", "zhong'guo", {"z", "h", "o", "n", "g", "'", "g", "u", "o"}},
        {"Han text", "中国\U00020000字", {"中", "国", "\U00020000", "字"}},
        {"letters and Han", "a你b", {"a", "你", "b"}},
        {"CR LF is one cluster", "a\r\nb", {"a", "\r\n", "b"}},
        {"a lone CR", "a\rb", {"a", "\r", "b"}},
        {"combining accent", "e\u0301a", {"e\u0301", "a"}},
        {"Han with a variation selector", "葛\U000E0100城", {"葛\U000E0100", "城"}},
        {"Hangul jamo", "\u1100\u1161", {"\u1100\u1161"}},
        {"emoji joined by ZWJ", "\U0001F469\u200D\U0001F4BB你", {"\U0001F469\u200D\U0001F4BB", "你"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitGraphemes(c.text), c.characters) << c.name;
    }
}

}  // namespace
}  // namespace orvane::engine
