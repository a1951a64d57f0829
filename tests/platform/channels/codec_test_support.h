// Shared fixtures for the codec suites: a nested message holding every kind,
// and readable output for values in failure messages.
#pragma once

#include "platform/channels/method_response.h"
#include "platform/channels/value.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace orvane::channels {

inline void PrintTo(const Value& value, std::ostream* out) { *out << debugText(value); }
inline void PrintTo(const MethodResponse& response, std::ostream* out) { *out << debugText(response); }

namespace testing {

// Every kind, nested: lists in maps in lists, maps keyed by non-strings, and
// numbers at their edges.
inline Value everyKindNested() {
    ValueMap keyedByAnything;
    keyedByAnything.set(Value(), "null key");
    keyedByAnything.set(std::int32_t{-1}, "int32 key");
    keyedByAnything.set(std::int64_t{-1}, "int64 key, same number, other kind");
    keyedByAnything.set(2.5, ValueList{true, false});
    keyedByAnything.set(ValueList{"list", "key"}, ValueMap{{"inner", ByteBuffer{0, 255}}});
    keyedByAnything.set(ValueMap{{"map", "key"}}, Float32List{1.5f, -0.0f});

    ValueMap record{
        {"text", "中文 and emoji \xF0\x9F\x98\x80"},
        {"empty", ""},
        {"int32", std::numeric_limits<std::int32_t>::min()},
        {"int64", std::numeric_limits<std::int64_t>::max()},
        {"double", -0.0},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"bytes", ByteBuffer{0, 1, 2, 254, 255}},
        {"int32s", Int32List{0, -7, std::numeric_limits<std::int32_t>::max()}},
        {"int64s", Int64List{std::numeric_limits<std::int64_t>::min(), 3}},
        {"float32s", Float32List{0.25f, std::numeric_limits<float>::denorm_min()}},
        {"float64s", Float64List{3.141592653589793, -1e308}},
        {"emptyList", ValueList{}},
        {"emptyMap", ValueMap{}},
        {"keyedByAnything", keyedByAnything},
    };
    return ValueList{Value(), true, std::int32_t{7}, ValueList{record, ValueList{record}}, "tail"};
}

}  // namespace testing
}  // namespace orvane::channels
