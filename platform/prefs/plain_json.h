// Values as ordinary JSON, for people and scripts (the files use a tagged form).
#pragma once

#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/prefs/value.h"

namespace orvane::prefs {

// Text, boolean, integer, double, array and dictionary map onto their JSON
// kinds (a double always prints with a fraction or exponent, 1.0 not 1); data
// becomes {"data": "<Base64>"}; a non-finite double becomes null.
nlohmann::ordered_json plainJson(const Value& value);

// A dictionary as a JSON object, its keys in the dictionary's (sorted) order.
// Built in time linear in the number of keys, however many.
nlohmann::ordered_json plainJsonObject(const Dictionary& entries);

// The value a JSON text describes: integers stay integers, numbers with a
// fraction or exponent become doubles, objects become dictionaries. Null and
// integers outside 64 bits are refused with the reason. Recurses once per
// level: `json` comes from base::parseOutsideJson with the store's depth
// limit (kMaximumValueDepth).
std::variant<Value, std::string> valueFromPlainJson(const nlohmann::ordered_json& json);

}  // namespace orvane::prefs
