/*
 * Checks the rules for reading, storing and comparing values. A typed read of another kind gives
 * nullopt or nullptr, apart from a 32-bit integer read as 64-bit. Equality looks at kind, map
 * order and floating-point bits, which makes it stricter than the C++ operators on the contained
 * data.
 */
#include "platform/channels/value.h"
#include "tests/platform/channels/codec_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane::channels {
namespace {

TEST(Value, TypedReadsNeverConvertBetweenKinds) {
    EXPECT_EQ(Value("false").asBool(), std::nullopt);
    EXPECT_EQ(Value(std::int32_t{0}).asBool(), std::nullopt);
    EXPECT_EQ(Value(false).asBool(), false);

    EXPECT_EQ(Value(std::int64_t{1}).asInt32(), std::nullopt) << "no narrowing, even when the number fits";
    EXPECT_EQ(Value("1").asInt32(), std::nullopt);
    EXPECT_EQ(Value(1.0).asInt32(), std::nullopt);
    EXPECT_EQ(Value(1.0).asInt64(), std::nullopt);
    EXPECT_EQ(Value(std::int32_t{1}).asDouble(), std::nullopt);

    EXPECT_EQ(Value(std::int32_t{-5}).asInt64(), -5) << "the one documented widening";
    // 1 << 40 is 1099511627776, far outside the 32-bit range, so a read that passed through int32
    // would lose it.
    EXPECT_EQ(Value(std::int64_t{1} << 40).asInt64(), std::int64_t{1} << 40);

    // Strings, bytes, lists and maps are read through pointers, so a wrong kind shows as nullptr
    // here and not as nullopt.
    EXPECT_EQ(Value(ByteBuffer{1}).asString(), nullptr);
    EXPECT_EQ(Value("x").asBytes(), nullptr);
    EXPECT_EQ(Value(ValueList{}).asMap(), nullptr);
    EXPECT_EQ(Value(Int32List{1}).asList(), nullptr);
    EXPECT_EQ(Value(Float32List{1}).asFloat64List(), nullptr);
}

TEST(Value, ArgumentsThatAreNotAMapReadAsAnEmptyMap) {
    EXPECT_TRUE(Value().asMapOrEmpty().empty());
    EXPECT_TRUE(Value("text").asMapOrEmpty().empty());
    const Value arguments = ValueMap{{"enabled", "yes"}};
    // "yes" is a string, so asBool gives nullopt and value_or supplies true.
    EXPECT_EQ(arguments.asMapOrEmpty().get("enabled").asBool().value_or(true), true) << "mistyped key takes the default";
    EXPECT_TRUE(arguments.asMapOrEmpty().get("absent").isNull());
}

TEST(ValueMap, KeepsInsertionOrderAndReplacesInPlace) {
    ValueMap map;
    map.set("b", 1);
    map.set("a", 2);
    map.set(std::int32_t{1}, "int key");
    // "b" keeps slot 0 and only its value changes, so three entries remain in the order "b", "a",
    // 1.
    map.set("b", 3);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.keyAt(0), Value("b"));
    EXPECT_EQ(map.valueAt(0), Value(3));
    EXPECT_EQ(map.keyAt(1), Value("a"));
    EXPECT_EQ(map.find("1"), nullptr) << "a string key never matches an integer key";
    ASSERT_NE(map.findKey(std::int32_t{1}), nullptr);
    EXPECT_EQ(map.findKey(std::int64_t{1}), nullptr) << "keys of different kinds are different keys";

    // The same three pairs as in map, with "a" and "b" swapped, so nothing but the order can make
    // the two unequal.
    ValueMap reordered{{"a", 2}, {"b", 3}, {std::int32_t{1}, "int key"}};
    EXPECT_NE(Value(map), Value(reordered)) << "order is part of the value";
}

TEST(Value, FloatingPointEqualityIsBitwise) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ordinary comparison would say the opposite in both cases: NaN differs from itself, and 0.0
    // equals -0.0.
    EXPECT_EQ(Value(nan), Value(nan));
    EXPECT_NE(Value(0.0), Value(-0.0));
    // The bitwise rule has to hold for list elements as well as for single numbers.
    EXPECT_EQ(Value(Float32List{std::numeric_limits<float>::quiet_NaN()}),
              Value(Float32List{std::numeric_limits<float>::quiet_NaN()}));
    EXPECT_NE(Value(Float64List{0.0}), Value(Float64List{-0.0}));
    EXPECT_NE(Value(std::int32_t{1}), Value(std::int64_t{1}));
    EXPECT_EQ(testing::everyKindNested(), testing::everyKindNested());
}

}  // namespace
}  // namespace orvane::channels
