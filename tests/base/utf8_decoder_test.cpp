#include "base/utf8_decoder.h"

#include <gtest/gtest.h>

#include <array>

namespace orvane::base {
namespace {

// Each case: bytes, the code point at offset 0 (or 0 when malformed) and its length.
struct Case {
    std::string_view bytes;
    char32_t value;
    std::size_t length;
};

constexpr std::array kCases = {
    Case{"a", U'a', 1},
    Case{"\xC3\xA9", 0xE9, 2},
    Case{"\xE4\xBD\xA0", 0x4F60, 3},
    Case{"\xF0\x9F\x98\x80", 0x1F600, 4},
    Case{"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    Case{"\xC0\x80", 0, 0},              // overlong NUL
    Case{"\xC1\xBF", 0, 0},              // overlong two-byte
    Case{"\xE0\x9F\xBF", 0, 0},          // overlong three-byte
    Case{"\xF0\x8F\xBF\xBF", 0, 0},      // overlong four-byte
    Case{"\xED\xA0\x80", 0, 0},          // surrogate
    Case{"\xF4\x90\x80\x80", 0, 0},      // past U+10FFFF
    Case{"\xF8\x88\x80\x80\x80", 0, 0},  // five-byte form
    Case{"\x80", 0, 0},                  // stray continuation
    Case{"\xE4\xBD", 0, 0},              // truncated
    Case{"\xE4" "a\xA0", 0, 0},          // continuation missing
};

TEST(Utf8Decoder, DecodesWellFormedAndRefusesEveryMalformedKind) {
    for (const Case& c : kCases) {
        const auto strict = decodeUtf8At(c.bytes, 0);
        const DecodedCodePoint lenient = decodeUtf8AtOrReplacement(c.bytes, 0);
        if (c.length == 0) {
            EXPECT_FALSE(strict.has_value()) << testing::PrintToString(c.bytes);
            EXPECT_EQ(lenient.value, kReplacementCharacter);
            EXPECT_EQ(lenient.length, 1u) << "a malformed sequence consumes exactly one byte";
        } else {
            ASSERT_TRUE(strict.has_value()) << testing::PrintToString(c.bytes);
            EXPECT_EQ(strict->value, c.value);
            EXPECT_EQ(strict->length, c.length);
            EXPECT_EQ(lenient.value, c.value);
            EXPECT_EQ(lenient.length, c.length);
        }
    }
}

TEST(Utf8Decoder, DecodesAtAnOffsetWithoutReadingPastTheEnd) {
    const std::string_view text = "ab\xE4\xBD";  // cut inside the last character
    EXPECT_EQ(decodeUtf8At(text, 1)->value, U'b');
    EXPECT_FALSE(decodeUtf8At(text, 2).has_value());
}

TEST(Utf8Decoder, FindsTheFirstInvalidByteAndRepairsEachOne) {
    EXPECT_EQ(firstInvalidUtf8("你好"), std::nullopt);
    EXPECT_EQ(firstInvalidUtf8(""), std::nullopt);
    EXPECT_EQ(firstInvalidUtf8("ok\xC3\xA9\xFFx"), 4u);
    EXPECT_TRUE(isValidUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));
    EXPECT_EQ(replaceInvalidUtf8("a\xFF\xFE" "b"), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
    EXPECT_EQ(replaceInvalidUtf8("\xE4\xBD"), "\xEF\xBF\xBD\xEF\xBF\xBD") << "each byte of a cut sequence is replaced";
    EXPECT_EQ(replaceInvalidUtf8("你好"), "你好");
}

}  // namespace
}  // namespace orvane::base
