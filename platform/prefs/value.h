// A typed preference value: text, boolean, integer, double, array, dictionary or data.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::prefs {

class Value;

using Array = std::vector<Value>;
// Sorted by key, so files and listings come out in one stable order.
using Dictionary = std::map<std::string, Value, std::less<>>;

// Raw bytes, kept apart from text so that neither can be mistaken for the other.
struct Data {
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Data&, const Data&) = default;
};

// One stored value. The type is part of the value: a text "false" is not the
// boolean false, and the integer 1 is not the double 1.0; both survive a trip
// through the file exactly.
class Value {
public:
    enum class Type { Text, Boolean, Integer, Double, Array, Dictionary, Data };

    Value(std::string text) : storage_(std::move(text)) {}
    Value(std::string_view text) : storage_(std::string(text)) {}
    // Without this a string literal would silently become a boolean.
    Value(const char* text) : storage_(std::string(text)) {}
    Value(bool flag) : storage_(flag) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    Value(Integer number) : storage_(static_cast<std::int64_t>(number)) {}
    Value(double number) : storage_(number) {}
    Value(Array items) : storage_(std::move(items)) {}
    Value(Dictionary entries) : storage_(std::move(entries)) {}
    Value(Data data) : storage_(std::move(data)) {}

    Type type() const { return static_cast<Type>(storage_.index()); }

    // Each accessor answers only for its own type: text() of a boolean is null.
    const std::string* text() const { return std::get_if<std::string>(&storage_); }
    std::optional<bool> boolean() const;
    std::optional<std::int64_t> integer() const;
    std::optional<double> real() const;
    const Array* array() const { return std::get_if<Array>(&storage_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&storage_); }
    const Data* data() const { return std::get_if<Data>(&storage_); }

    // Same type and same contents (a NaN double equals nothing, as in IEEE).
    friend bool operator==(const Value&, const Value&) = default;

private:
    // The order matches Type.
    std::variant<std::string, bool, std::int64_t, double, Array, Dictionary, Data> storage_;
};

// Whether `a` and `b` are stored the same way: like ==, except that doubles
// compare by their bits, so -0.0 is not 0.0 and a NaN is itself. A store
// skips a write only when the new value is identical to the stored one.
bool identical(const Value& a, const Value& b);

// "text", "boolean", "integer", "double", "array", "dictionary", "data": for messages.
std::string_view typeName(Value::Type type);

}  // namespace orvane::prefs
