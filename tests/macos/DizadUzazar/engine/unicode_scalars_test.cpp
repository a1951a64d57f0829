// UTF-8 decoding for n-gram scoring: malformed bytes never merge neighbours.
#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::engine {
namespace {

TEST(UnicodeScalars, DecodesValidTextAndReplacesEachMalformedByte) {
    const struct {
        std::string utf8;
        std::u32string scalars;
    } cases[] = {
        {"a你\U00020000", U"a你\U00020000"},
        {"\xE4\xBD", U"\uFFFD\uFFFD"},                 // truncated sequence
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                 // overlong "/"
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},       // encoded surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"你\x80好", U"你\uFFFD好"},
        {"", U""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeScalars(c.utf8), c.scalars) << c.utf8;
    }
    EXPECT_EQ(encodeUtf8(U"a你\U00020000"), "a你\U00020000");
    EXPECT_EQ(lastScalars(U"他说我们", 3), U"说我们");
    EXPECT_EQ(lastScalars(U"我", 2), U"我");
}

// Scorers decode only this suffix, so its last scalars must be the whole
// text's even where stray or truncated bytes sit near the cut.
TEST(UnicodeScalars, LastCharactersKeepTheWholeTextsLastScalars) {
    const std::string texts[] = {
        "我们在一起", "ab", "a", "", "你\x80好", "\x80\x80\x80", "我\xE4\xBD", "\xE4\xBD\xA0\xA0好",
        "\xF0\x9F\x98", "\xF0\x9F\x98\x80\x80", "我\xC0\xAF", "\xED\xA0\x80们",
    };
    for (const std::string& text : texts) {
        for (std::size_t count : {1U, 2U, 3U}) {
            const std::u32string whole = decodeScalars(text);
            const std::u32string suffix = decodeScalars(lastCharacters(text, count));
            EXPECT_EQ(lastScalars(suffix, count), lastScalars(whole, count)) << text << " " << count;
        }
    }
    EXPECT_EQ(lastCharacters("我们在一起", 2), "一起");
    EXPECT_EQ(lastCharacters("你\x80好", 1), "好");
}

}  // namespace
}  // namespace orvane::engine
