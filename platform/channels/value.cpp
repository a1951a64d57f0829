// Value and ValueMap: strict typed reads, bitwise equality, ordered maps.
#include "platform/channels/value.h"

#include <bit>
#include <cassert>
#include <functional>
#include <sstream>

namespace orvane::channels {
namespace {

// Implements a tagged value over a variant and an insertion-ordered map over two parallel vectors.
// Equality, hashing and key lookup follow one rule: the kind must match first, then the contents,
// with floating-point numbers taken by their bits. A change to equality therefore needs the same
// change in hashOf, or equal keys could land under different hashes. Reads that find nothing
// return a reference to one of the two shared constants here, so callers get a valid reference
// without a copy.
const Value kNullValue;
const ValueMap kEmptyMap;

template <class Float>
bool sameBits(Float left, Float right) {
    // std::bit_cast needs both types to have the same size, so a double goes through 64 bits and a
    // float through 32.
    if constexpr (sizeof(Float) == 8) {
        return std::bit_cast<std::uint64_t>(left) == std::bit_cast<std::uint64_t>(right);
    } else {
        return std::bit_cast<std::uint32_t>(left) == std::bit_cast<std::uint32_t>(right);
    }
}

// The vector's own == would compare numbers with the floating-point ==, under which a list holding
// NaN differs from itself.
template <class Float>
bool sameBits(const std::vector<Float>& left, const std::vector<Float>& right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (!sameBits(left[i], right[i])) return false;
    }
    return true;
}

// Boost's hash_combine: order matters, as it does for list and map equality.
std::size_t combined(std::size_t seed, std::size_t hash) {
    return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Number lists compare element by element, floats by bit pattern: the raw
// bytes then hash consistently with equality.
template <class Element>
std::size_t hashOfBytes(const std::vector<Element>& elements) {
    // The view hashes the elements where they lie, without a copy. An empty list gives a view of
    // length zero, which is valid even if data() is null.
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(elements.data()), elements.size() * sizeof(Element)));
}

template <class Element>
void writeNumbers(std::ostringstream& out, const std::vector<Element>& numbers) {
    out << '[';
    // Unary plus promotes a byte to int, so 65 prints as 65 and not as the letter A.
    for (std::size_t i = 0; i < numbers.size(); ++i) out << (i ? ", " : "") << +numbers[i];
    out << ']';
}

// Recurses through lists and maps and marks the number kinds: int32 1 prints as 1, int64 1 as 1L
// and double 1 as 1D. Strings are not escaped and doubles use the stream's default six digits, so
// two unequal values can print alike.
void writeDebugText(std::ostringstream& out, const Value& value) {
    std::visit(
        [&out, &value](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out << "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out << (held ? "true" : "false");
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                out << held;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out << held << 'L';
            } else if constexpr (std::is_same_v<T, double>) {
                out << held << 'D';
            } else if constexpr (std::is_same_v<T, std::string>) {
                out << '"' << held << '"';
            } else if constexpr (std::is_same_v<T, ValueList>) {
                out << '[';
                for (std::size_t i = 0; i < held.size(); ++i) {
                    if (i) out << ", ";
                    writeDebugText(out, held[i]);
                }
                out << ']';
            } else if constexpr (std::is_same_v<T, ValueMap>) {
                out << '{';
                for (std::size_t i = 0; i < held.size(); ++i) {
                    if (i) out << ", ";
                    writeDebugText(out, held.keyAt(i));
                    out << ": ";
                    writeDebugText(out, held.valueAt(i));
                }
                out << '}';
            } else {
                out << kindName(value.kind());
                writeNumbers(out, held);
            }
        },
        value.storage());
}

}  // namespace

// The entry holds references into the map's vectors, so it must not be used after the map is
// changed or destroyed.
ValueMap::Entry ValueMap::ConstIterator::operator*() const {
    return {map_->keyAt(index_), map_->valueAt(index_)};
}

ValueMap::ValueMap(std::initializer_list<std::pair<Value, Value>> entries) {
    // Goes through set, so a repeated key keeps its first position and takes its last value: a=1,
    // b=2, a=3 becomes a=3, b=2.
    for (const auto& [key, value] : entries) set(key, value);
}

// The index must be below size(); only the assert checks it, so a build without asserts does not.
const Value& ValueMap::keyAt(std::size_t index) const {
    assert(index < keys_.size());
    return keys_[index];
}

const Value& ValueMap::valueAt(std::size_t index) const {
    assert(index < values_.size());
    return values_[index];
}

std::optional<std::size_t> ValueMap::indexOf(const Value& key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return i;
    }
    return std::nullopt;
}

// Compares the text in place, without building a Value for the key, and passes over keys of other
// kinds. The pointer leads into values_, so a later append may invalidate it.
const Value* ValueMap::find(std::string_view stringKey) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const std::string* text = keys_[i].asString();
        if (text != nullptr && *text == stringKey) return &values_[i];
    }
    return nullptr;
}

const Value* ValueMap::findKey(const Value& key) const {
    const auto index = indexOf(key);
    return index ? &values_[*index] : nullptr;
}

// A key that holds null and a key that is absent look the same here; find tells them apart.
const Value& ValueMap::get(std::string_view stringKey) const {
    const Value* value = find(stringKey);
    return value ? *value : kNullValue;
}

void ValueMap::set(Value key, Value value) {
    // The search must come before the moves below, which empty the key it compares.
    if (const auto index = indexOf(key)) {
        values_[*index] = std::move(value);
        return;
    }
    appendNew(std::move(key), std::move(value));
}

// Both vectors grow together: position i in keys_ belongs to position i in values_.
void ValueMap::appendNew(Value key, Value value) {
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

void ValueMap::reserve(std::size_t count) {
    keys_.reserve(count);
    values_.reserve(count);
}

// Order counts: {a: 1, b: 2} and {b: 2, a: 1} are not equal.
bool operator==(const ValueMap& left, const ValueMap& right) {
    return left.keys_ == right.keys_ && left.values_ == right.values_;
}

std::optional<bool> Value::asBool() const {
    if (const bool* held = std::get_if<bool>(&storage_)) return *held;
    return std::nullopt;
}

std::optional<std::int32_t> Value::asInt32() const {
    if (const auto* held = std::get_if<std::int32_t>(&storage_)) return *held;
    return std::nullopt;
}

// Widening goes one way only: asInt32 gives nothing for an Int64, even when its number would fit.
std::optional<std::int64_t> Value::asInt64() const {
    if (const auto* held = std::get_if<std::int64_t>(&storage_)) return *held;
    if (const auto* narrow = std::get_if<std::int32_t>(&storage_)) return *narrow;
    return std::nullopt;
}

std::optional<double> Value::asDouble() const {
    if (const auto* held = std::get_if<double>(&storage_)) return *held;
    return std::nullopt;
}

const ValueMap& Value::asMapOrEmpty() const {
    const ValueMap* map = asMap();
    return map ? *map : kEmptyMap;
}

bool operator==(const Value& left, const Value& right) {
    // Must come first, since std::get below throws when the kinds differ. It also makes int32 1
    // and int64 1 unequal, so one map can hold both as keys.
    if (left.storage_.index() != right.storage_.index()) return false;
    return std::visit(
        [&right](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            const T& other = std::get<T>(right.storage_);
            // Lists and maps need no case here: their == calls this operator for each element, so
            // nested doubles are compared by bits too.
            if constexpr (std::is_same_v<T, double> || std::is_same_v<T, Float64List> ||
                          std::is_same_v<T, Float32List>) {
                return sameBits(held, other);
            } else {
                return held == other;
            }
        },
        left.storage_);
}

std::size_t hashOf(const Value& value) {
    // Mixing in the kind helps keep apart values that hold the same content under different kinds,
    // such as an empty list and an empty map.
    const std::size_t kindHash = static_cast<std::size_t>(value.kind());
    const std::size_t heldHash = std::visit(
        [](const auto& held) -> std::size_t {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, double>) {
                return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(held));
            } else if constexpr (std::is_same_v<T, std::string>) {
                return std::hash<std::string>{}(held);
            } else if constexpr (std::is_same_v<T, ValueList>) {
                std::size_t hash = held.size();
                for (const Value& element : held) hash = combined(hash, hashOf(element));
                return hash;
            } else if constexpr (std::is_same_v<T, ValueMap>) {
                std::size_t hash = held.size();
                // Key and value are mixed in entry order, which fits map equality, where order
                // counts as well.
                for (const auto entry : held) hash = combined(combined(hash, hashOf(entry.key)), hashOf(entry.value));
                return hash;
            } else if constexpr (std::is_arithmetic_v<T>) {
                return std::hash<T>{}(held);
            } else {
                return hashOfBytes(held);
            }
        },
        value.storage());
    return combined(kindHash, heldHash);
}

std::string_view kindName(Value::Kind kind) {
    // Without a default label, a compiler that checks enum switches can warn about a kind with no
    // name. The return below covers numbers outside the enum.
    switch (kind) {
        case Value::Kind::Null: return "null";
        case Value::Kind::Bool: return "bool";
        case Value::Kind::Int32: return "int32";
        case Value::Kind::Int64: return "int64";
        case Value::Kind::Float64: return "float64";
        case Value::Kind::String: return "string";
        case Value::Kind::Bytes: return "bytes";
        case Value::Kind::Int32List: return "int32 list";
        case Value::Kind::Int64List: return "int64 list";
        case Value::Kind::Float32List: return "float32 list";
        case Value::Kind::Float64List: return "float64 list";
        case Value::Kind::List: return "list";
        case Value::Kind::Map: return "map";
    }
    return "unknown";
}

std::string debugText(const Value& value) {
    std::ostringstream out;
    writeDebugText(out, value);
    return out.str();
}

}  // namespace orvane::channels
