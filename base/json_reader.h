// Strict reading of decoded JSON objects: the rules every stored or received
// record of this system is read by, implemented once.
//
// Rules (each record names the one it uses per field):
//   - A missing key never fails a read; JSON null counts as missing.
//   - Optional text / boolean / integer: the value must have that JSON type
//     (or be missing/null); any other type throws JsonTypeError, and the
//     caller falls back as its record documents. An integer is a JSON number
//     without fraction or exponent as decoded: 1500.0 is a real, not an integer.
//   - Lenient integer: an integer as it is; a real truncated toward zero
//     (saturating at the int64 range); anything else through its text form
//     and parsed as base-10 (white space around the digits allowed, as the
//     service's other clients allow it); otherwise 0. Never throws.
//   - Exactly true: true only for the JSON boolean true.
//   - Text form: text as it is; null as the empty text; an integer in
//     decimal; a real in its shortest round-trip decimal form with ".0" for
//     whole values (1500.0 gives "1500.0", 1e21 gives "1e+21"); a boolean as
//     "true"/"false"; a list or object as compact JSON. Never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvane::base {

// Key order and integer-versus-real survive a read and a write. Text from
// outside is parsed by parseOutsideJson (outside_json.h), whose depth limit
// bounds every recursion over a value: copies, comparisons, textForm.
using Json = nlohmann::ordered_json;

// A value of the wrong JSON type under a key whose rule is strict.
class JsonTypeError : public std::runtime_error {
public:
    JsonTypeError(std::string_view key, std::string_view expected, const Json& found);
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// A value of the right type that lies outside what the record can hold
// (for example a time beyond the range of instants).
class JsonRangeError : public std::runtime_error {
public:
    JsonRangeError(std::string_view key, std::string_view what);
};

// "text", "integer", "real", "boolean", "list", "object", "null", ...
std::string_view jsonTypeName(const Json& value);

// The value under `key` when `object` is an object holding a non-null value
// there; nullptr otherwise.
const Json* presentValue(const Json& object, std::string_view key);

bool isJsonInteger(const Json& value);

// Text form (see the rules above).
std::string textForm(const Json& value);
// The text form of a real number alone.
std::string realTextForm(double value);

// An optional sign followed by one or more ASCII digits, with Unicode white
// space around them and nothing else; nullopt when it does not fit in 64 bits.
std::optional<std::int64_t> parseBase10Integer(std::string_view text);

// Truncation toward zero, saturating at the int64 range.
std::int64_t truncateToInteger(double value);

// Strict readers: throw JsonTypeError on a wrong type.
std::string optionalText(const Json& object, std::string_view key, std::string_view fallback = {});
std::optional<std::string> optionalTextOrNone(const Json& object, std::string_view key);
bool optionalBool(const Json& object, std::string_view key, bool fallback);
std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key);

// Never throw.
std::int64_t lenientInteger(const Json& object, std::string_view key);
std::int64_t lenientInteger(const Json& value);
bool exactlyTrue(const Json& object, std::string_view key);
// The text form of the value under `key`; empty when missing.
std::string textFormAt(const Json& object, std::string_view key);

// Compact JSON text as stored and sent: no spaces, characters outside ASCII
// written as themselves; malformed UTF-8 becomes U+FFFD instead of throwing.
std::string compactJsonText(const Json& value);

}  // namespace orvane::base
