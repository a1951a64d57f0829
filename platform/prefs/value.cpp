// Typed preference values: accessors and type names.
#include "platform/prefs/value.h"

namespace orvane::prefs {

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
