// Data values are stored as canonical padded Base64: each byte string has
// exactly one accepted text, so a file never holds two spellings of one value.
#include "platform/prefs/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane::prefs {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        std::string_view bytes;
        std::string_view text;
    };
    const Case cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string_view("\0\xff\xfe", 3), "AP/+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeBase64(bytesOf(c.bytes)), c.text);
        EXPECT_EQ(decodeBase64(c.text), std::optional(bytesOf(c.bytes))) << c.text;
    }
}

TEST(Base64, EveryByteValueAndLengthRoundTrips) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 260; ++i) {
        EXPECT_EQ(decodeBase64(encodeBase64(bytes)), std::optional(bytes)) << bytes.size();
        bytes.push_back(static_cast<std::uint8_t>(i * 7));
    }
}

TEST(Base64, RefusesAnythingButTheCanonicalText) {
    const std::string_view refused[] = {
        "Zg",         // padding left off
        "Zg=",        // padding cut short
        "Zm9",        // length not a multiple of four
        "Zg==Zg==",   // padding before the end
        "Z===",       // three padding characters
        "=Zm8",       // padding first
        "Zm=v",       // padding inside a group
        "Zh==",       // leftover bits set after one byte
        "Zm9=",       // leftover bits set after two bytes
        "Zm9v\n",     // a line break
        " Zm9v",      // a leading space
        "Zm 9v",      // a space inside
        "Zm9-",       // the URL-safe alphabet
        "Zm9_",
        "AB$=",
        std::string_view("Zm\0v", 4),
        "====",
    };
    for (std::string_view text : refused) EXPECT_EQ(decodeBase64(text), std::nullopt) << text;
}

}  // namespace
}  // namespace orvane::prefs
