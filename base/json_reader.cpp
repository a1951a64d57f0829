// The shared JSON reading rules: strict optional fields, lenient integers,
// text forms of values.
#include "base/json_reader.h"

#include "base/unicode_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace orvane::base {

// Reads fields out of parsed JSON and turns values into text. Field lookups go through
// presentValue, which treats a missing key and a null alike; the strict readers then throw
// JsonTypeError on another type, while the lenient ones convert what they find or settle for 0,
// false or empty text. textForm hands reals to realTextForm and containers to compactJsonText, and
// lenientInteger feeds that text to parseBase10Integer for values that are not numbers. The
// functions share no state, so they can be called in any order.
JsonTypeError::JsonTypeError(std::string_view key, std::string_view expected, const Json& found)
    : std::runtime_error("\"" + std::string(key) + "\": expected " + std::string(expected) +
                         ", found " + std::string(jsonTypeName(found))),
      key_(key) {}

JsonRangeError::JsonRangeError(std::string_view key, std::string_view what)
    : std::runtime_error("\"" + std::string(key) + "\": " + std::string(what)) {}

std::string_view jsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "object";
        case Json::value_t::array: return "list";
        case Json::value_t::string: return "text";
        case Json::value_t::boolean: return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer";
        case Json::value_t::number_float: return "real";
        case Json::value_t::binary: return "binary";
        case Json::value_t::discarded: return "discarded";
    }
    return "unknown";
}

// The pointer refers into `object` and is good only while that value lives and is not changed. A
// value that is not an object gives nullptr too, so callers can pass one without checking first.
const Json* presentValue(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(std::string(key));
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

bool isJsonInteger(const Json& value) { return value.is_number_integer(); }

namespace {

// Integer value of a JSON integer; unsigned values past int64 saturate.
std::int64_t integerValue(const Json& value) {
    // Tested before the signed read below, because converting a large unsigned value straight to
    // int64 would wrap: 2^63 would come out as the most negative number.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return unsignedValue > kMax ? std::numeric_limits<std::int64_t>::max()
                                    : static_cast<std::int64_t>(unsignedValue);
    }
    return value.get<std::int64_t>();
}

}  // namespace

std::string realTextForm(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero compares equal to 0, so only the sign bit tells the two apart.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits, laid out the way ECMAScript's
    // Number::toString does, with ".0" kept on whole numbers.
    char buffer[64];
    // With no precision given, to_chars writes the fewest digits that read back to the same
    // double; 64 bytes are ample for that.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc()) return "NaN";
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t exponentAt = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, exponentAt);
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a '+' after the 'e' is stepped over.
    std::from_chars(scientific.data() + exponentAt + 1 + (scientific[exponentAt + 1] == '+'),
                    scientific.data() + scientific.size(), exponent);

    std::string sign;
    if (mantissa.front() == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits.push_back(c);
    }
    const int digitCount = static_cast<int>(digits.size());
    // For 12.5 the scientific text is "1.25e+01": digits "125", exponent 1, so the point goes
    // after 2 digits.
    const int pointPosition = exponent + 1;  // digits before the decimal point

    // Whole numbers, padded with zeros up to the point: 1500 has digits "15" and pointPosition 4,
    // which gives "1500.0".
    if (digitCount <= pointPosition && pointPosition <= 21) {
        return sign + digits + std::string(static_cast<std::size_t>(pointPosition - digitCount), '0') + ".0";
    }
    // More digits than places before the point remain here, so the fraction part is never empty.
    if (0 < pointPosition && pointPosition <= 21) {
        return sign + digits.substr(0, static_cast<std::size_t>(pointPosition)) + "." +
               digits.substr(static_cast<std::size_t>(pointPosition));
    }
    // Small fractions down to 0.000001. For 0.00012 the digits are "12" and pointPosition is -3,
    // so three zeros follow "0.".
    if (-6 < pointPosition && pointPosition <= 0) {
        return sign + "0." + std::string(static_cast<std::size_t>(-pointPosition), '0') + digits;
    }
    // Exponent form for the rest, with no ".0" and no padded exponent: 1e21 gives "1e+21" and
    // 0.00000015 gives "1.5e-7".
    std::string result = sign + digits.substr(0, 1);
    if (digitCount > 1) result += "." + digits.substr(1);
    result += exponent < 0 ? "e-" : "e+";
    result += std::to_string(std::abs(exponent));
    return result;
}

// A string comes back bare, without quotes or escapes, so the text "5" and the integer 5 give the
// same result.
std::string textForm(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: return {};
        case Json::value_t::string: return value.get<std::string>();
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float: return realTextForm(value.get<double>());
        case Json::value_t::object:
        case Json::value_t::array:
        case Json::value_t::binary: return compactJsonText(value);
    }
    return {};
}

// Out-of-range numbers give nullopt rather than saturating, and so does a sign with no digits.
std::optional<std::int64_t> parseBase10Integer(std::string_view text) {
    text = trimWhitespace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // from_chars would stop quietly at the first other character; checking first refuses "12a" and
    // "+-5" whole.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, 10);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > kMax) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMax + 1) return std::nullopt;
    // The magnitude 2^63 has no positive int64 form to negate, so the minimum is returned
    // directly.
    if (magnitude == kMax + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

// Casting a double outside the int64 range is undefined, so NaN and both ends are handled before
// the cast. The lower test is strict because -2^63 itself fits.
std::int64_t truncateToInteger(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

// The fallback stands in only for a missing or null value; an empty string is kept, and another
// type still throws.
std::string optionalText(const Json& object, std::string_view key, std::string_view fallback) {
    std::optional<std::string> value = optionalTextOrNone(object, key);
    return value ? std::move(*value) : std::string(fallback);
}

std::optional<std::string> optionalTextOrNone(const Json& object, std::string_view key) {
    const Json* value = presentValue(object, key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) throw JsonTypeError(key, "text", *value);
    return value->get<std::string>();
}

bool optionalBool(const Json& object, std::string_view key, bool fallback) {
    const Json* value = presentValue(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) throw JsonTypeError(key, "boolean", *value);
    return value->get<bool>();
}

// A real is refused even when it is whole, so 5.0 throws.
std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key) {
    const Json* value = presentValue(object, key);
    if (value == nullptr) return std::nullopt;
    if (!isJsonInteger(*value)) throw JsonTypeError(key, "integer", *value);
    return integerValue(*value);
}

// Numbers and text differ at the edges: the real 1.5 gives 1 but the text "1.5" gives 0, and an
// integer too large saturates while the same digits as text give 0.
std::int64_t lenientInteger(const Json& value) {
    if (isJsonInteger(value)) return integerValue(value);
    if (value.is_number_float()) return truncateToInteger(value.get<double>());
    return parseBase10Integer(textForm(value)).value_or(0);
}

std::int64_t lenientInteger(const Json& object, std::string_view key) {
    const Json* value = presentValue(object, key);
    return value == nullptr ? 0 : lenientInteger(*value);
}

// Unlike optionalBool this does not throw on another type: 1 and "true" simply count as false.
bool exactlyTrue(const Json& object, std::string_view key) {
    const Json* value = presentValue(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

std::string textFormAt(const Json& object, std::string_view key) {
    const Json* value = presentValue(object, key);
    return value == nullptr ? std::string() : textForm(*value);
}

// Invalid UTF-8 becomes U+FFFD instead of making dump throw, as it does in canonicalJsonText.
std::string compactJsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace orvane::base
