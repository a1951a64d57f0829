/*
 * Checks trimming, whitespace removal, counting and lowercasing on UTF-8 text, where one character
 * may take several bytes.
 */
#include "base/unicode_text.h"

#include <gtest/gtest.h>

#include <array>

namespace orvane::base {
namespace {

TEST(UnicodeText, TrimRemovesUnicodeWhitespaceOnly) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const std::array cases = {
        Case{"  abc  ", "abc"},
        Case{"\t\n a b \r\n", "a b"},
        Case{"\u3000你好\u3000", "你好"},
        Case{"\u00a0\ufeffx\u2028", "x"},
        Case{"   ", ""},
        Case{"", ""},
        Case{"\u200bx", "\u200bx"},  // zero-width space is not white space
    };
    for (const Case& c : cases) {
        // Both trimming functions must agree on each row.
        EXPECT_EQ(trimWhitespace(c.text), c.expected) << c.text;
        EXPECT_EQ(trimmedCopy(c.text), c.expected) << c.text;
    }
}

TEST(UnicodeText, RemoveWhitespaceInside) {
    EXPECT_EQ(removeWhitespace(" n \t h\u3000"), "nh");
}

TEST(UnicodeText, CountsCodePointsAndUtf16Units) {
    const std::string text = "a\U0001F600b";  // two letters around one emoji
    EXPECT_EQ(countCodePoints(text), 3u);
    // The emoji lies above U+FFFF and needs a surrogate pair in UTF-16, so the units are 1 + 2 + 1
    // = 4.
    EXPECT_EQ(countUtf16Units(text), 4u);
    EXPECT_EQ(countCodePoints("你好"), 2u);
    EXPECT_EQ(countUtf16Units("你好"), 2u);
    EXPECT_EQ(countCodePoints("\xff\xfe"), 2u) << "each malformed byte counts once";
}

TEST(UnicodeText, AsciiLowercaseLeavesOtherBytes) {
    // Ä takes two bytes, both outside ASCII, so it must keep its capital form while ZH_CN changes.
    EXPECT_EQ(asciiLowercase("ZH_CN 中文 Ä"), "zh_cn 中文 Ä");
}

}  // namespace
}  // namespace orvane::base
