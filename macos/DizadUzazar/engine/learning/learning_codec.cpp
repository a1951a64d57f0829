// Encoding and strict decoding of the learning JSON values.
#include "macos/DizadUzazar/engine/learning/learning_codec.h"

#include <limits>
#include <stdexcept>

#include "base/json_reader.h"
#include "base/outside_json.h"

namespace orvane::engine {
namespace {

using base::Json;

// Thrown inside the decoders only; turned into "does not decode".
struct Undecodable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns the two learning maps into compact JSON and back, accepting a document whole or not at
// all. Encoding builds a tree and passes it to dumpCompact(). Decoding goes through
// decodeMapOfLists(), which checks the outer shape and calls a lambda for each record. The field
// helpers throw Undecodable, which the template turns into none, so a partly filled map never gets
// out. Null members count as absent, which optional fields allow and required ones do not.
const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    // Points into the caller's object, so it must not be used after that object is gone or
    // changed.
    return &*found;
}

std::string requiredText(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_string()) throw Undecodable(key);
    return value->get<std::string>();
}

int integerValue(const Json& value, const char* key) {
    // True for signed and unsigned storage alike; a number written as 3.0 is held as floating
    // point and is refused.
    if (!value.is_number_integer()) throw Undecodable(key);
    if (value.is_number_unsigned()) {
        // Checked at 64 bits before narrowing, so 2147483648 is refused instead of turning into a
        // negative int.
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) throw Undecodable(key);
        return static_cast<int>(value.get<std::uint64_t>());
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) throw Undecodable(key);
    return static_cast<int>(number);
}

std::optional<int> optionalInteger(const Json& object, const char* key) {
    const Json* value = member(object, key);
    // Absence gives none, but a member that is present with the wrong type still throws and so
    // rejects the whole document.
    if (value == nullptr) return std::nullopt;
    return integerValue(*value, key);
}

std::vector<std::string> textList(const Json& value, const char* key) {
    if (!value.is_array()) throw Undecodable(key);
    std::vector<std::string> items;
    for (const Json& item : value) {
        if (!item.is_string()) throw Undecodable(key);
        items.push_back(item.get<std::string>());
    }
    return items;
}

Json textArray(const std::vector<std::string>& items) {
    // Made an array explicitly, because a default Json is null and an empty list must be written
    // as [].
    Json array = Json::array();
    for (const auto& item : items) array.push_back(item);
    return array;
}

template <typename Record, typename DecodeOne>
std::optional<std::map<std::string, std::vector<Record>>> decodeMapOfLists(std::string_view text, DecodeOne decodeOne) {
    const Json document = base::parseOutsideJsonOrDiscarded(text);
    // A discarded parse result is not an object either, so malformed text also ends here.
    if (!document.is_object()) return std::nullopt;
    try {
        std::map<std::string, std::vector<Record>> result;
        for (const auto& [key, list] : document.items()) {
            if (!list.is_array()) return std::nullopt;
            // Creates the key before reading any item, so {"ni": []} keeps "ni" with an empty
            // list.
            std::vector<Record>& records = result[key];
            for (const Json& item : list) {
                if (!item.is_object()) return std::nullopt;
                records.push_back(decodeOne(item));
            }
        }
        return result;
    } catch (const Undecodable&) {
        // Only Undecodable becomes none here; other exceptions, such as a failed allocation, pass
        // on to the caller.
        return std::nullopt;
    }
}

std::optional<std::string> dumpCompact(const Json& document) {
    try {
        // dump() throws on invalid UTF-8 by default, so a single bad string makes the encoding of
        // the whole map fail.
        return document.dump();
    } catch (const Json::type_error&) {  // a string that is not UTF-8
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> encodeSelectionHistory(const SelectionHistory& history) {
    // Starts as an object so that an empty map is written as {}, which the decoder accepts; null
    // would fail its object test.
    Json document = Json::object();
    for (const auto& [input, events] : history) {
        Json list = Json::array();
        for (const SelectionEvent& event : events) {
            Json object = {{"text", event.text}};
            if (event.reading) object["reading"] = textArray(*event.reading);
            if (event.consumed) object["consumed"] = *event.consumed;
            if (event.rawConsumed) object["rawConsumed"] = *event.rawConsumed;
            list.push_back(std::move(object));
        }
        document[input] = std::move(list);
    }
    return dumpCompact(document);
}

std::optional<SelectionHistory> decodeSelectionHistory(std::string_view json) {
    return decodeMapOfLists<SelectionEvent>(json, [](const Json& object) {
        SelectionEvent event;
        event.text = requiredText(object, "text");
        // A null or missing reading leaves the event without one, while [] gives a known, empty
        // reading, which selectionMatches() compares like any other.
        if (const Json* reading = member(object, "reading")) event.reading = textList(*reading, "reading");
        event.consumed = optionalInteger(object, "consumed");
        event.rawConsumed = optionalInteger(object, "rawConsumed");
        return event;
    });
}

std::optional<std::string> encodeLearnedPhrases(const LearnedPhrases& phrases) {
    Json document = Json::object();
    for (const auto& [key, list] : phrases) {
        Json items = Json::array();
        for (const LearnedPhrase& phrase : list) {
            items.push_back(Json{{"text", phrase.text}, {"reading", textArray(phrase.reading)}, {"count", phrase.count}});
        }
        document[key] = std::move(items);
    }
    return dumpCompact(document);
}

std::optional<LearnedPhrases> decodeLearnedPhrases(std::string_view json) {
    return decodeMapOfLists<LearnedPhrase>(json, [](const Json& object) {
        LearnedPhrase phrase;
        phrase.text = requiredText(object, "text");
        const Json* reading = member(object, "reading");
        // Here absence is an error: throwing drops the whole document, not just this phrase.
        if (reading == nullptr) throw Undecodable("reading");
        phrase.reading = textList(*reading, "reading");
        const Json* count = member(object, "count");
        if (count == nullptr) throw Undecodable("count");
        phrase.count = integerValue(*count, "count");
        return phrase;
    });
}

}  // namespace orvane::engine
