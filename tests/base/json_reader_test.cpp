/*
 * Pins how JSON values become text, integers and booleans, and what happens when a value has the
 * wrong type. Lenient reading turns unusable values into 0 and clamps numbers that are too large.
 * The strict readers treat missing and null alike but throw JsonTypeError for another type. The
 * conversion tests run from tables and name the failing input, so a new case only needs a new row.
 */
#include "base/json_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace orvane::base {
namespace {

Json object(std::string_view text) { return Json::parse(text); }

TEST(JsonReader, TextFormOfEveryJsonType) {
    // Strings lose their quotes and null becomes empty, while arrays and objects stay JSON. Reals
    // keep a sign of being real, as in 1500.0. Exponents start between 1e20 and 1e21 for large
    // values, and between 0.000001 and 1e-7 for small ones. The largest unsigned 64-bit integer
    // must not turn negative.
    struct Case {
        const char* json;
        const char* expected;
    };
    const std::array cases = {
        Case{R"("abc")", "abc"},
        Case{"null", ""},
        Case{"17", "17"},
        Case{"-17", "-17"},
        Case{"18446744073709551615", "18446744073709551615"},
        Case{"1500.0", "1500.0"},
        Case{"0.1", "0.1"},
        Case{"7.9", "7.9"},
        Case{"-2.5", "-2.5"},
        Case{"1e20", "100000000000000000000.0"},
        Case{"1e21", "1e+21"},
        Case{"1.5e300", "1.5e+300"},
        Case{"0.000001", "0.000001"},
        Case{"1e-7", "1e-7"},
        Case{"-0.0", "-0.0"},
        Case{"true", "true"},
        Case{"false", "false"},
        Case{R"([1,"a"])", R"([1,"a"])"},
        Case{R"({"b":1,"a":2})", R"({"b":1,"a":2})"},
    };
    for (const Case& c : cases) EXPECT_EQ(textForm(Json::parse(c.json)), c.expected) << c.json;
}

TEST(JsonReader, ParseBase10IntegerAcceptsOnlySignAndDigits) {
    // Whitespace around the number is dropped, including the wide space U+3000, but not between
    // sign and digits. 9223372036854775808 is one past the maximum and gives no value instead of
    // wrapping round, while the minimum still fits.
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    const std::array cases = {
        Case{"42", 42},
        Case{"+42", 42},
        Case{"-42", -42},
        Case{"007", 7},
        Case{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        Case{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        Case{"9223372036854775808", std::nullopt},
        Case{"", std::nullopt},
        Case{"-", std::nullopt},
        Case{"+-5", std::nullopt},
        Case{" 42", 42},
        Case{"\u3000-42\n", -42},
        Case{"4 2", std::nullopt},
        Case{"- 42", std::nullopt},
        Case{"42.0", std::nullopt},
        Case{"0x10", std::nullopt},
        Case{"abc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseBase10Integer(c.text), c.expected) << '"' << c.text << '"';
}

TEST(JsonReader, LenientIntegerNeverFails) {
    // Reals are cut towards zero, so -42.9 gives -42, and those out of range stop at the nearest
    // limit. Text must be a whole number: "42.5" gives 0, not 42.
    struct Case {
        const char* json;
        std::int64_t expected;
    };
    const std::array cases = {
        Case{R"({"n": 42})", 42},
        Case{R"({"n": 42.9})", 42},
        Case{R"({"n": -42.9})", -42},
        Case{R"({"n": "42"})", 42},
        Case{R"({"n": " 42 "})", 42},
        Case{R"({"n": "42.5"})", 0},
        Case{R"({"n": "abc"})", 0},
        Case{R"({"n": true})", 0},
        Case{R"({"n": null})", 0},
        Case{R"({})", 0},
        Case{R"({"n": [1]})", 0},
        Case{R"({"n": 1e300})", std::numeric_limits<std::int64_t>::max()},
        Case{R"({"n": -1e300})", std::numeric_limits<std::int64_t>::min()},
        Case{R"({"n": 18446744073709551615})", std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(lenientInteger(object(c.json), "n"), c.expected) << c.json;
    EXPECT_EQ(lenientInteger(Json::parse("[1]"), "n"), 0) << "a non-object holds no keys";
}

TEST(JsonReader, StrictReadersThrowOnWrongTypeOnly) {
    const Json json = object(R"({"text": "a", "flag": false, "int": 5, "real": 5.0, "null": null})");
    EXPECT_EQ(optionalText(json, "text"), "a");
    EXPECT_EQ(optionalText(json, "null", "fallback"), "fallback");
    EXPECT_EQ(optionalText(json, "missing", "fallback"), "fallback");
    EXPECT_THROW(optionalText(json, "int"), JsonTypeError);
    EXPECT_THROW(optionalText(json, "flag"), JsonTypeError);

    // The fallback is the opposite of the stored value, so a reader that ignored the key would be
    // caught.
    EXPECT_FALSE(optionalBool(json, "flag", true));
    EXPECT_TRUE(optionalBool(json, "null", true));
    EXPECT_THROW(optionalBool(json, "text", true), JsonTypeError);
    EXPECT_THROW(optionalBool(json, "int", true), JsonTypeError);

    EXPECT_EQ(optionalInteger(json, "int"), 5);
    EXPECT_EQ(optionalInteger(json, "missing"), std::nullopt);
    EXPECT_THROW(optionalInteger(json, "real"), JsonTypeError) << "1500.0 is a real, not an integer";
    EXPECT_THROW(optionalInteger(json, "text"), JsonTypeError);

    // EXPECT_THROW checks only the type, so the call is repeated to look at the key and the
    // message.
    try {
        optionalText(json, "int");
        FAIL() << "no type error";
    } catch (const JsonTypeError& error) {
        EXPECT_EQ(error.key(), "int");
        EXPECT_STREQ(error.what(), "\"int\": expected text, found integer");
    }
}

TEST(JsonReader, ExactlyTrueOnlyForBooleanTrue) {
    const Json json = object(R"({"t": true, "f": false, "one": 1, "text": "true"})");
    EXPECT_TRUE(exactlyTrue(json, "t"));
    // Neither 1 nor the text "true" is converted, and a missing key is false without throwing.
    for (const char* key : {"f", "one", "text", "missing"}) EXPECT_FALSE(exactlyTrue(json, key)) << key;
}

TEST(JsonReader, CompactTextKeepsKeyOrderAndNonAscii) {
    // The keys are added out of alphabetical order, so sorted output would fail.
    Json json;
    json["z"] = "中文";
    json["a"] = 1500.0;
    json["m"] = 1;
    EXPECT_EQ(compactJsonText(json), R"({"z":"中文","a":1500.0,"m":1})");
    // The byte 0xFF cannot occur in UTF-8. It is written as U+FFFD, whose bytes are EF BF BD,
    // instead of making the call fail.
    EXPECT_EQ(compactJsonText(Json(std::string("bad\xff"))), "\"bad\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace orvane::base
