// Reader and writer of preference domain files.
//
// FORMAT. One file per domain, "<root>/<domain>.json", UTF-8 JSON:
//
//   {"format": "orvane-preferences", "version": 1,
//    "values": {"<key>": <tagged value>, ...}}
//
// Keys are written in byte order. Every value is tagged with its type, an
// object with exactly one member whose name is the type:
//
//   {"string": "false"}          text (any UTF-8, including "" and "false")
//   {"bool": true}               boolean
//   {"int": -9223372036854775808}
//                                64-bit signed integer, a JSON integer
//   {"double": 1.0}              double; a JSON number (written with enough
//                                digits to read back the same bits), or one of
//                                the texts "nan", "inf", "-inf"
//   {"array": [<tagged>, ...]}   array
//   {"dict": {"k": <tagged>}}    dictionary with text keys
//   {"data": "AAEC"}             bytes as padded Base64 (RFC 4648)
//
// The tags make a value's type independent of how a JSON reader guesses
// numbers: an integer never comes back as a double or the other way round.
//
// VALIDITY. A file that is not valid JSON, has another "format" or "version",
// an untagged value, an unknown tag, an integer outside 64 bits, an "int"
// holding a fraction, invalid Base64 or values nested deeper than 256 levels
// is unreadable as a whole: the store reads it as an empty domain and moves it
// aside (".corrupt") before writing a new one; no part of it is used.
//
// WRITING. Writers take an exclusive flock() on "<domain>.json.lock" beside
// the file, re-read the file, apply their own changes, write
// "<domain>.json.XXXXXX" (mode 0600), fsync it and rename it over the file,
// so readers, who take no lock, see either the old or the new file whole.
//
// DURABILITY. A process writes its changes in the background, one write per
// domain some 25 ms after the first change (FilePreferenceStore's writeDelay),
// and at synchronize() and exit. So a kill -9 loses at most the changes of
// that last delay, plus those waiting while the write in progress (which may
// wait for another process's lock) finishes; a failed write keeps its changes
// for the next one, so a kill during a persistence failure loses what it kept.
// A kill at any moment leaves the old file or the new one, both whole, and at
// most a "<domain>.json.XXXXXX" temporary that the next writer removes.
#include "platform/prefs/domain_file.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/outside_json.h"
#include "base/utf8_decoder.h"
#include "platform/prefs/base64.h"

namespace orvane::prefs {
namespace {

// The file's keys are written in byte order, which the std::map-backed json
// keeps by itself; ordered_json would look every key up linearly and make
// writing a large domain (the learning suite) quadratic. Reading goes through
// base's outside-JSON parser, which indexes keys as it builds.
using Json = nlohmann::json;
using ReadJson = base::Json;

constexpr std::string_view formatName = "orvane-preferences";
constexpr int formatVersion = 1;
constexpr int maximumDepth = kMaximumValueDepth;
// The file object and "values", then a tag object and its list or object for
// each level of value: the deepest value the writer accepts, an empty list at
// maximumDepth, lies this deep.
constexpr std::size_t maximumJsonDepth = 2 + 2 * static_cast<std::size_t>(maximumDepth);

Json encodeDouble(double number) {
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number > 0 ? "inf" : "-inf";
    return number;
}

Json encodeValue(const Value& value) {
    switch (value.type()) {
        case Value::Type::Text: return Json{{"string", *value.text()}};
        case Value::Type::Boolean: return Json{{"bool", *value.boolean()}};
        case Value::Type::Integer: return Json{{"int", *value.integer()}};
        case Value::Type::Double: return Json{{"double", encodeDouble(*value.real())}};
        case Value::Type::Array: {
            Json items = Json::array();
            for (const Value& item : *value.array()) items.push_back(encodeValue(item));
            return Json{{"array", std::move(items)}};
        }
        case Value::Type::Dictionary: {
            Json entries = Json::object();
            for (const auto& [key, item] : *value.dictionary()) entries[key] = encodeValue(item);
            return Json{{"dict", std::move(entries)}};
        }
        case Value::Type::Data: return Json{{"data", encodeBase64(value.data()->bytes)}};
    }
    return Json();
}

// Thrown inside the decoder only; decodeDomainFile turns it into a problem text.
struct Unreadable {
    std::string problem;
};

std::optional<double> decodeDoubleText(const std::string& text) {
    if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<double>::infinity();
    if (text == "-inf") return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

std::int64_t decodeInteger(const ReadJson& number) {
    if (number.is_number_integer() && !number.is_number_unsigned()) return number.get<std::int64_t>();
    if (number.is_number_unsigned()) {
        const auto unsignedNumber = number.get<std::uint64_t>();
        if (unsignedNumber <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(unsignedNumber);
        }
        throw Unreadable{"an integer does not fit in 64 bits"};
    }
    throw Unreadable{"an \"int\" value is not an integer"};
}

double decodeDouble(const ReadJson& number) {
    if (number.is_number()) return number.get<double>();
    if (number.is_string()) {
        if (auto special = decodeDoubleText(number.get<std::string>())) return *special;
    }
    throw Unreadable{"a \"double\" value is not a number"};
}

Value decodeValue(const ReadJson& tagged, int depth) {
    if (depth > maximumDepth) throw Unreadable{"values are nested too deeply"};
    if (!tagged.is_object() || tagged.size() != 1) throw Unreadable{"a value is not tagged with its type"};
    const auto only = tagged.begin();
    const std::string& tag = only.key();
    const ReadJson& inner = only.value();
    if (tag == "string" && inner.is_string()) return Value(inner.get<std::string>());
    if (tag == "bool" && inner.is_boolean()) return Value(inner.get<bool>());
    if (tag == "int") return Value(decodeInteger(inner));
    if (tag == "double") return Value(decodeDouble(inner));
    if (tag == "array" && inner.is_array()) {
        Array items;
        items.reserve(inner.size());
        for (const ReadJson& item : inner) items.push_back(decodeValue(item, depth + 1));
        return Value(std::move(items));
    }
    if (tag == "dict" && inner.is_object()) {
        Dictionary entries;
        for (const auto& [key, item] : inner.items()) entries.insert_or_assign(key, decodeValue(item, depth + 1));
        return Value(std::move(entries));
    }
    if (tag == "data" && inner.is_string()) {
        if (auto bytes = decodeBase64(inner.get<std::string>())) return Value(Data{std::move(*bytes)});
        throw Unreadable{"a \"data\" value is not Base64"};
    }
    throw Unreadable{"a value has the unknown or mistyped tag \"" + tag + "\""};
}

std::optional<std::string> valueProblem(const Value& value, int depth) {
    if (depth > maximumDepth) return "the value is nested deeper than " + std::to_string(maximumDepth) + " levels";
    if (const std::string* text = value.text()) {
        if (!base::isValidUtf8(*text)) return "the value holds a text that is not valid UTF-8 (store bytes as data)";
    }
    if (const Array* items = value.array()) {
        for (const Value& item : *items) {
            if (auto problem = valueProblem(item, depth + 1)) return problem;
        }
    }
    if (const Dictionary* entries = value.dictionary()) {
        for (const auto& [key, item] : *entries) {
            if (!base::isValidUtf8(key)) return "the value holds a dictionary key that is not valid UTF-8";
            if (auto problem = valueProblem(item, depth + 1)) return problem;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> encodingProblem(std::string_view key, const Value& value) {
    if (!base::isValidUtf8(key)) return "the key is not valid UTF-8";
    return valueProblem(value, 1);
}

std::string encodeDomainFile(const Dictionary& values) {
    Json encodedValues = Json::object();
    for (const auto& [key, value] : values) encodedValues[key] = encodeValue(value);
    Json file = Json::object();
    file["format"] = formatName;
    file["version"] = formatVersion;
    file["values"] = std::move(encodedValues);
    return file.dump(2) + "\n";
}

DecodedDomainFile decodeDomainFile(std::string_view text) {
    ReadJson file;
    try {
        file = base::parseOutsideJson(text, {.maximumDepth = maximumJsonDepth});
    } catch (const base::OutsideJsonError& error) {
        return {std::nullopt, std::string("the file is not valid JSON: ") + error.what()};
    }
    if (!file.is_object()) return {std::nullopt, "the file does not hold a JSON object"};
    const auto format = file.find("format");
    if (format == file.end() || *format != formatName) return {std::nullopt, "the file is not a preference domain"};
    const auto version = file.find("version");
    if (version == file.end() || *version != formatVersion) return {std::nullopt, "the file has an unknown version"};
    const auto values = file.find("values");
    if (values == file.end() || !values->is_object()) return {std::nullopt, "the file has no \"values\" object"};
    try {
        Dictionary decoded;
        for (const auto& [key, tagged] : values->items()) decoded.insert_or_assign(key, decodeValue(tagged, 1));
        return {std::move(decoded), {}};
    } catch (const Unreadable& unreadable) {
        return {std::nullopt, unreadable.problem};
    } catch (const nlohmann::json::exception& error) {
        return {std::nullopt, std::string("the file holds an unexpected value: ") + error.what()};
    }
}

}  // namespace orvane::prefs
