// Typed preference values: accessors and type names.
#include "platform/prefs/value.h"

#include <algorithm>
#include <bit>

namespace orvane::prefs {

// These accessors test for the exact alternative and convert nothing, so an integer 1 is neither a
// boolean nor a double. identical() relies on them after comparing types.
std::optional<bool> Value::boolean() const {
    if (const bool* flag = std::get_if<bool>(&storage_)) return *flag;
    return std::nullopt;
}

std::optional<std::int64_t> Value::integer() const {
    if (const std::int64_t* number = std::get_if<std::int64_t>(&storage_)) return *number;
    return std::nullopt;
}

std::optional<double> Value::real() const {
    if (const double* number = std::get_if<double>(&storage_)) return *number;
    return std::nullopt;
}

bool identical(const Value& a, const Value& b) {
    // With the types equal, the accessors below answer for both sides, so dereferencing them is
    // valid.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Double:
            // 0.0 and -0.0 differ in the sign bit, so they are equal under == but not here.
            return std::bit_cast<std::uint64_t>(*a.real()) == std::bit_cast<std::uint64_t>(*b.real());
        case Value::Type::Array:
            // Passing both ends makes arrays of different length unequal instead of reading past
            // the shorter one. Recursing keeps the bitwise rule for nested doubles, which == would
            // lose.
            return std::equal(a.array()->begin(), a.array()->end(), b.array()->begin(), b.array()->end(),
                              [](const Value& x, const Value& y) { return identical(x, y); });
        case Value::Type::Dictionary:
            // Both maps are sorted by key, so equal dictionaries match pair by pair in order.
            return std::equal(a.dictionary()->begin(), a.dictionary()->end(), b.dictionary()->begin(),
                              b.dictionary()->end(), [](const auto& x, const auto& y) {
                                  return x.first == y.first && identical(x.second, y.second);
                              });
        default:
            // Text, boolean, integer and data contain no doubles, so == gives the same answer.
            return a == b;
    }
}

std::string_view typeName(Value::Type type) {
    switch (type) {
        case Value::Type::Text: return "text";
        case Value::Type::Boolean: return "boolean";
        case Value::Type::Integer: return "integer";
        case Value::Type::Double: return "double";
        case Value::Type::Array: return "array";
        case Value::Type::Dictionary: return "dictionary";
        case Value::Type::Data: return "data";
    }
    return "unknown";
}

}  // namespace orvane::prefs
