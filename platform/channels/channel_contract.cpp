// Reading channel values against their contracts.
#include "platform/channels/channel_contract.h"

#include <cmath>

namespace orvane::channels {
namespace {

// Checks loosely typed channel values against what a caller expects and collects the mismatches
// instead of stopping at the first. The codecs decode a whole value, while MapReader reads a map
// key by key. Its typed getters go through present, which deals with missing and null entries, and
// then report a wrong kind through refuseKind. Problems gather in problems_ under dotted keys, and
// describeProblems joins them into one line. A fallback result alone does not show a failure, so
// the problems have to be looked at too.
const ValueMap kNoMap;
// any() returns a reference to this, so it needs static lifetime.
const Value kAbsent;

std::string kindProblem(const Value& found, std::string_view expected) {
    return "is " + std::string(kindName(found.kind())) + ", not " + std::string(expected);
}

}  // namespace

std::string ContractProblem::describe() const {
    // An empty key means the value itself, so the text reads "the value is ..." instead of naming
    // an entry.
    return (key.empty() ? std::string("the value") : "\"" + key + "\"") + " " + detail;
}

std::string describeProblems(const std::vector<ContractProblem>& problems) {
    std::string text;
    for (const ContractProblem& problem : problems) {
        if (!text.empty()) text += "; ";
        text += problem.describe();
    }
    return text;
}

Decoded<bool> ContractCodec<bool>::decode(const Value& value) {
    if (const auto flag = value.asBool()) return {*flag, {}};
    // The false is only a filler; the problem beside it is what sets this apart from a real false.
    return {false, {{"", kindProblem(value, "bool")}}};
}

Decoded<std::string> ContractCodec<std::string>::decode(const Value& value) {
    if (const std::string* text = value.asString()) return {*text, {}};
    return {std::string(), {{"", kindProblem(value, "string")}}};
}

Value ContractCodec<std::vector<std::string>>::encode(const std::vector<std::string>& value) {
    ValueList list;
    list.reserve(value.size());
    for (const std::string& text : value) list.emplace_back(text);
    return Value(std::move(list));
}

Decoded<std::vector<std::string>> ContractCodec<std::vector<std::string>>::decode(const Value& value) {
    Decoded<std::vector<std::string>> read;
    const ValueList* list = value.asList();
    if (list == nullptr) {
        read.problems.push_back({"", kindProblem(value, "list")});
        return read;
    }
    // Reading goes on past a bad entry. With strings at 0 and 2 and a number at 1, the result
    // holds two strings and one problem under "[1]", so positions in the result can differ from
    // those in the list.
    for (std::size_t index = 0; index < list->size(); ++index) {
        if (const std::string* text = (*list)[index].asString()) {
            read.value.push_back(*text);
        } else {
            read.problems.push_back({"[" + std::to_string(index) + "]", kindProblem((*list)[index], "string")});
        }
    }
    return read;
}

// A value that is not a map is replaced by kNoMap, so lookups work without a special case. isMap_
// must be declared before map_ in the class, because members are initialised in declaration order
// and map_ depends on it.
MapReader::MapReader(const Value& value, std::string keyPrefix)
    : isMap_(value.asMap() != nullptr),
      map_(isMap_ ? *value.asMap() : kNoMap),
      prefix_(std::move(keyPrefix)) {
    if (!isMap_) problems_.push_back({prefix_, kindProblem(value, "map")});
}

std::string MapReader::qualified(std::string_view key) const {
    // With the prefix "user", the key "name" becomes "user.name".
    return prefix_.empty() ? std::string(key) : prefix_ + "." + std::string(key);
}

void MapReader::addProblem(std::string_view key, std::string detail) {
    problems_.push_back({qualified(key), std::move(detail)});
}

void MapReader::addProblems(std::vector<ContractProblem> problems) {
    for (ContractProblem& problem : problems) {
        // Moves problems of a nested value under this reader's prefix. With the prefix "user",
        // "name" becomes "user.name", and an empty key, meaning the nested value itself, becomes
        // "user".
        problem.key = prefix_.empty() ? std::move(problem.key)
                      : problem.key.empty() ? prefix_
                                            : prefix_ + "." + problem.key;
        problems_.push_back(std::move(problem));
    }
}

const Value* MapReader::present(std::string_view key, Presence presence) {
    const Value* value = map_.find(key);
    if (value == nullptr) {
        // When the value was no map, the constructor has reported that already; without the isMap_
        // test each expected key would add a problem of its own.
        if (isMap_ && presence != Presence::optional) addProblem(key, "is missing");
        return nullptr;
    }
    if (value->isNull()) {
        // Null is a problem only for required entries, while absence is one for every presence but
        // optional. Both give the caller a null pointer.
        if (presence == Presence::required) addProblem(key, "is null");
        return nullptr;
    }
    return value;
}

void MapReader::refuseKind(std::string_view key, const Value& found, std::string_view expected) {
    addProblem(key, kindProblem(found, expected));
}

const std::string* MapReader::text(std::string_view key, Presence presence) {
    const Value* value = present(key, presence);
    if (value == nullptr) return nullptr;
    if (const std::string* text = value->asString()) return text;
    refuseKind(key, *value, "string");
    return nullptr;
}

std::optional<std::string> MapReader::textForm(std::string_view key, Presence presence) {
    const Value* value = present(key, presence);
    if (value == nullptr) return std::nullopt;
    if (const std::string* text = value->asString()) return *text;
    refuseKind(key, *value, "string");
    // Unlike text(), still returns something for a wrong kind: the problem is recorded and the
    // caller gets a printable form of what was found.
    return debugText(*value);
}

std::optional<bool> MapReader::flag(std::string_view key, Presence presence) {
    const Value* value = present(key, presence);
    if (value == nullptr) return std::nullopt;
    if (const auto flag = value->asBool()) return flag;
    refuseKind(key, *value, "bool");
    return std::nullopt;
}

std::optional<std::int64_t> MapReader::integer(std::string_view key, Presence presence) {
    const Value* value = present(key, presence);
    if (value == nullptr) return std::nullopt;
    if (const auto number = value->asInt64()) return number;
    refuseKind(key, *value, "integer");
    return std::nullopt;
}

std::optional<std::int64_t> MapReader::truncatedInteger(std::string_view key, Presence presence) {
    const Value* value = present(key, presence);
    if (value == nullptr) return std::nullopt;
    // Accepts fractions, unlike integer(): 2.9 reads as 2. NaN, infinities and values beyond 64
    // bits are refused below.
    if (const auto number = integerValueOf(*value)) return number;
    refuseKind(key, *value, "number within the integer range");
    return std::nullopt;
}

std::optional<double> MapReader::real(std::string_view key, Presence presence) {
    const Value* value = present(key, presence);
    if (value == nullptr) return std::nullopt;
    if (const auto number = value->asDouble()) return number;
    refuseKind(key, *value, "float64");
    return std::nullopt;
}

const ValueList* MapReader::list(std::string_view key, Presence presence) {
    const Value* value = present(key, presence);
    if (value == nullptr) return nullptr;
    if (const ValueList* list = value->asList()) return list;
    refuseKind(key, *value, "list");
    return nullptr;
}

const ValueMap* MapReader::nestedMap(std::string_view key, Presence presence) {
    const Value* value = present(key, presence);
    if (value == nullptr) return nullptr;
    if (const ValueMap* map = value->asMap()) return map;
    refuseKind(key, *value, "map");
    return nullptr;
}

const Value& MapReader::any(std::string_view key, Presence presence) {
    const Value* value = present(key, presence);
    // No kind is checked here, and a missing entry and a null one both come back as kAbsent.
    return value != nullptr ? *value : kAbsent;
}

std::optional<std::int64_t> integerValueOf(const Value& value) {
    // Integers return directly, since a detour through double would lose precision beyond 2^53.
    if (const auto integer = value.asInt64()) return integer;
    const auto real = value.asDouble();
    // NaN has to be stopped here: it compares false with both bounds below and would reach the
    // cast, which is undefined for it.
    if (!real || !std::isfinite(*real)) return std::nullopt;
    // Rounds toward zero, so -2.9 gives -2. The lower bound below is inclusive because -2^63
    // itself fits.
    const double truncated = std::trunc(*real);
    // 2^63 is exactly representable; anything from it on does not fit.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}

}  // namespace orvane::channels
