// Conversion between preference values and ordinary JSON.
#include "platform/prefs/plain_json.h"

#include <cstdint>
#include <limits>

#include "platform/prefs/base64.h"

namespace orvane::prefs {

using Json = nlohmann::ordered_json;

// Walks the value from the top down: arrays recurse here, while dictionaries go through
// plainJsonObject(), which calls back for each item. Switching on type() is what makes the
// dereferences valid, since an accessor answers null or empty for any other type.
// valueFromPlainJson() goes the other way, except for data, whose object form reads back as a
// dictionary holding a text under "data".
Json plainJson(const Value& value) {
    switch (value.type()) {
        case Value::Type::Text: return *value.text();
        case Value::Type::Boolean: return *value.boolean();
        case Value::Type::Integer: return *value.integer();
        case Value::Type::Double: return *value.real();
        case Value::Type::Array: {
            Json items = Json::array();
            for (const Value& item : *value.array()) items.push_back(plainJson(item));
            return items;
        }
        case Value::Type::Dictionary: return plainJsonObject(*value.dictionary());
        // The inner pair starts with a string, so the library's list constructor builds an object
        // with one member, not an array.
        case Value::Type::Data: return Json{{"data", encodeBase64(value.data()->bytes)}};
    }
    return nullptr;
}

Json plainJsonObject(const Dictionary& entries) {
    // Appended to the members themselves: the dictionary's keys are distinct
    // already, and ordered_json's own insertion searches every key it holds,
    // which made a large dictionary quadratic.
    Json object = Json::object();
    // Container is the vector of pairs under the ordered object. Its emplace_back does not look
    // for an equal key, so a duplicate would stay in twice.
    Json::object_t::Container& members = object.get_ref<Json::object_t&>();
    members.reserve(entries.size());
    for (const auto& [key, item] : entries) members.emplace_back(key, plainJson(item));
    return object;
}

std::variant<Value, std::string> valueFromPlainJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::string: return Value(json.get<std::string>());
        case Json::value_t::boolean: return Value(json.get<bool>());
        case Json::value_t::number_integer: return Value(json.get<std::int64_t>());
        // The library's parser stores non-negative integers as unsigned, so a plain 5 arrives
        // here. 9223372036854775807 still converts; 9223372036854775808 is refused, because the
        // cast below would make it negative.
        case Json::value_t::number_unsigned: {
            const auto number = json.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::string("the integer ") + json.dump() + " does not fit in 64 bits";
            }
            return Value(static_cast<std::int64_t>(number));
        }
        case Json::value_t::number_float: return Value(json.get<double>());
        case Json::value_t::array: {
            Array items;
            for (const Json& item : json) {
                auto converted = valueFromPlainJson(item);
                // The first problem ends the whole conversion and travels up unchanged; the items
                // converted so far are dropped.
                if (auto* problem = std::get_if<std::string>(&converted)) return std::move(*problem);
                items.push_back(std::move(std::get<Value>(converted)));
            }
            return Value(std::move(items));
        }
        case Json::value_t::object: {
            Dictionary entries;
            for (const auto& [key, item] : json.items()) {
                auto converted = valueFromPlainJson(item);
                if (auto* problem = std::get_if<std::string>(&converted)) return std::move(*problem);
                // Member order is lost here: {"b":1,"a":2} becomes a, then b.
                entries.insert_or_assign(key, std::move(std::get<Value>(converted)));
            }
            return Value(std::move(entries));
        }
        case Json::value_t::null: return std::string("null has no preference type");
        default: return std::string("the JSON value has no preference type");
    }
}

}  // namespace orvane::prefs
