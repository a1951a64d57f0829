/*
 * Checks UTF-8 decoding in two ways: against a short list of chosen sequences, and against a
 * second decoder kept here that follows a table of allowed byte ranges. The second comparison runs
 * over all strings of one, two and three bytes; whole four-byte sequences are too long for it, so
 * the list covers those. The last tests cover offsets into a text and the search for and repair of
 * invalid bytes.
 */
#include "base/utf8_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::base {
namespace {

// Each case: bytes, the code point at offset 0 (or 0 when malformed) and its length.
struct Case {
    std::string_view bytes;
    char32_t value;
    std::size_t length;
};

// Length 0 marks a malformed row. The last literal is written in two pieces because a hex escape
// takes in as many hex digits as follow, and the letter a is one.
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
            EXPECT_FALSE(strict.has_value()) << ::testing::PrintToString(c.bytes);
            EXPECT_EQ(lenient.value, kReplacementCharacter);
            EXPECT_EQ(lenient.length, 1u) << "a malformed sequence consumes exactly one byte";
        } else {
            // Stops the test before an empty result is dereferenced below.
            ASSERT_TRUE(strict.has_value()) << ::testing::PrintToString(c.bytes);
            EXPECT_EQ(strict->value, c.value);
            EXPECT_EQ(strict->length, c.length);
            EXPECT_EQ(lenient.value, c.value);
            EXPECT_EQ(lenient.length, c.length);
        }
    }
}

// The well-formed sequences as the standard tables them: per lead byte, the
// range its second byte must fall in (every later byte is 80..BF).
struct WellFormed {
    std::size_t length;
    std::uint8_t secondLow;
    std::uint8_t secondHigh;
};

// Takes a lead byte of 0x80 or more, as plain ASCII is handled by the caller. Nothing is returned
// for 80..BF, which can only continue a sequence, for C0 and C1, which would only encode overlong
// forms, and for F5 and up, which would pass U+10FFFF.
std::optional<WellFormed> wellFormedAfter(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return WellFormed{2, 0x80, 0xBF};
    // E0 9F BF would give 0x7FF, which fits in two bytes, so the second byte starts at A0.
    if (lead == 0xE0) return WellFormed{3, 0xA0, 0xBF};
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return WellFormed{3, 0x80, 0xBF};
    // ED A0 80 would give 0xD800, the first surrogate, so the second byte ends at 9F.
    if (lead == 0xED) return WellFormed{3, 0x80, 0x9F};
    if (lead == 0xF0) return WellFormed{4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return WellFormed{4, 0x80, 0xBF};
    // F4 90 80 80 would give 0x110000, so the second byte ends at 8F.
    if (lead == 0xF4) return WellFormed{4, 0x80, 0x8F};
    return std::nullopt;
}

// The text must not be empty, because its first byte is read before any length check.
std::optional<DecodedCodePoint> referenceDecode(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if (at(0) < 0x80) return DecodedCodePoint{at(0), 1};
    const std::optional<WellFormed> form = wellFormedAfter(at(0));
    // The length has to be checked before the second and later bytes are read.
    if (!form || bytes.size() < form->length) return std::nullopt;
    if (at(1) < form->secondLow || at(1) > form->secondHigh) return std::nullopt;
    // The mask keeps the payload bits of the lead byte. For E4 BD A0 it is 0x7F >> 3 = 0x0F, which
    // gives 4; adding six bits per later byte gives 0x13D and then 0x4F60.
    char32_t value = at(0) & (0x7F >> form->length);
    for (std::size_t i = 1; i < form->length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) return std::nullopt;
        value = value << 6 | (at(i) & 0x3F);
    }
    return DecodedCodePoint{value, form->length};
}

// Every lead byte with every second and third byte, whole and cut short:
// the decoder must agree with the table on each.
TEST(Utf8Decoder, AgreesWithTheStandardTableOnEveryThreeByteString) {
    int disagreements = 0;
    int wellFormed = 0;
    std::string bytes(3, '\0');
    for (int lead = 0; lead < 0x100; ++lead) {
        for (int second = 0; second < 0x100; ++second) {
            for (int third = 0; third < 0x100; ++third) {
                bytes[0] = static_cast<char>(lead);
                bytes[1] = static_cast<char>(second);
                bytes[2] = static_cast<char>(third);
                // The one- and two-byte cuts once per lead and second byte: when the third is 0.
                const std::size_t shortest = third == 0 ? 1 : 3;
                for (std::size_t length = shortest; length <= 3; ++length) {
                    const std::string_view text = std::string_view(bytes).substr(0, length);
                    const auto expected = referenceDecode(text);
                    const auto actual = decodeUtf8At(text, 0);
                    const bool same = expected.has_value() == actual.has_value() &&
                                      (!expected || (expected->value == actual->value && expected->length == actual->length));
                    // Only a mismatch raises the count, and only the first five are printed, so a
                    // broken decoder does not flood the log while the total stays exact.
                    if (!same && ++disagreements <= 5) ADD_FAILURE() << ::testing::PrintToString(text);
                    wellFormed += expected && expected->length == 3 ? 1 : 0;
                }
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
    // 0x800 to 0xFFFF is 63,488 values; without the 2,048 surrogates 61,440 remain. This guards
    // against both decoders wrongly refusing the same sequences.
    EXPECT_EQ(wellFormed, 0xFFFF - 0x800 + 1 - 0x800) << "every three-byte scalar, surrogates excluded";
}

TEST(Utf8Decoder, DecodesAtAnOffsetWithoutReadingPastTheEnd) {
    const std::string_view text = "ab\xE4\xBD";  // cut inside the last character
    EXPECT_EQ(decodeUtf8At(text, 1)->value, U'b');
    EXPECT_FALSE(decodeUtf8At(text, 2).has_value());
}

TEST(Utf8Decoder, FindsTheFirstInvalidByteAndRepairsEachOne) {
    EXPECT_EQ(firstInvalidUtf8("你好"), std::nullopt);
    EXPECT_EQ(firstInvalidUtf8(""), std::nullopt);
    // The two letters take offsets 0 and 1 and é takes 2 and 3, so the bad byte is at 4.
    EXPECT_EQ(firstInvalidUtf8("ok\xC3\xA9\xFFx"), 4u);
    EXPECT_TRUE(isValidUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));
    EXPECT_EQ(replaceInvalidUtf8("a\xFF\xFE" "b"), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
    EXPECT_EQ(replaceInvalidUtf8("\xE4\xBD"), "\xEF\xBF\xBD\xEF\xBF\xBD") << "each byte of a cut sequence is replaced";
    EXPECT_EQ(replaceInvalidUtf8("你好"), "你好");
}

}  // namespace
}  // namespace orvane::base
