// The value that travels over method channels: exactly the kinds the standard
// message codec can carry, nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvane::channels {

class Value;

using ByteBuffer = std::vector<std::uint8_t>;
using Int32List = std::vector<std::int32_t>;
using Int64List = std::vector<std::int64_t>;
using Float32List = std::vector<float>;
using Float64List = std::vector<double>;
using ValueList = std::vector<Value>;

// A map whose keys may be values of any kind and which keeps insertion order,
// as the codec does. Lookups are linear: channel messages hold tens of keys,
// and a vector keeps order and copies cheap.
//
// Invariant: no two keys are equal (Value equality, see operator== below).
class ValueMap {
public:
    struct Entry {
        const Value& key;
        const Value& value;
    };

    class ConstIterator {
    public:
        ConstIterator(const ValueMap& map, std::size_t index) : map_(&map), index_(index) {}
        Entry operator*() const;
        ConstIterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const ConstIterator& other) const { return index_ == other.index_; }

    private:
        const ValueMap* map_;
        std::size_t index_;
    };

    ValueMap() = default;
    ValueMap(std::initializer_list<std::pair<Value, Value>> entries);

    // Defined after Value: clang instantiates vector<Value>::size() here, where
    // Value is still incomplete.
    std::size_t size() const;
    bool empty() const;
    const Value& keyAt(std::size_t index) const;
    const Value& valueAt(std::size_t index) const;
    ConstIterator begin() const { return {*this, 0}; }
    ConstIterator end() const;

    // Null when the key is absent.
    const Value* find(std::string_view stringKey) const;
    const Value* findKey(const Value& key) const;
    // The value under a string key, or a null value when absent: reads that take
    // a default for an absent or mistyped key stay one expression.
    const Value& get(std::string_view stringKey) const;

    // Replaces the value in place when the key is present (its position stays),
    // otherwise appends.
    void set(Value key, Value value);
    // Appends without looking for an equal key. The caller must ensure the key
    // is new; the decoder checks this itself so that it can report duplicates.
    void appendNew(Value key, Value value);
    void reserve(std::size_t count);

    friend bool operator==(const ValueMap& left, const ValueMap& right);

private:
    std::optional<std::size_t> indexOf(const Value& key) const;

    std::vector<Value> keys_;
    std::vector<Value> values_;
};

class Value {
public:
    // In the order of the variant's alternatives.
    enum class Kind {
        Null,
        Bool,
        Int32,
        Int64,
        Float64,
        String,
        Bytes,
        Int32List,
        Int64List,
        Float32List,
        Float64List,
        List,
        Map,
    };

    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, ByteBuffer,
                                 Int32List, Int64List, Float32List, Float64List, ValueList, ValueMap>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : storage_(value) {}
    Value(std::int32_t value) : storage_(value) {}
    Value(std::int64_t value) : storage_(value) {}
    Value(double value) : storage_(value) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(std::string_view value) : storage_(std::string(value)) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(ByteBuffer value) : storage_(std::move(value)) {}
    Value(Int32List value) : storage_(std::move(value)) {}
    Value(Int64List value) : storage_(std::move(value)) {}
    Value(Float32List value) : storage_(std::move(value)) {}
    Value(Float64List value) : storage_(std::move(value)) {}
    Value(ValueList value) : storage_(std::move(value)) {}
    Value(ValueMap value) : storage_(std::move(value)) {}
    // Pointers other than text would silently become a bool.
    template <class T>
    Value(T*) = delete;

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    const Storage& storage() const { return storage_; }

    // Typed reads are strict: a value of another kind gives nothing, never a
    // conversion ("false" is not a bool, 1 is not a double). The one widening:
    // asInt64 also reads an Int32, because senders pick the narrower integer
    // kind whenever the number fits.
    std::optional<bool> asBool() const;
    std::optional<std::int32_t> asInt32() const;
    std::optional<std::int64_t> asInt64() const;
    std::optional<double> asDouble() const;
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const ByteBuffer* asBytes() const { return std::get_if<ByteBuffer>(&storage_); }
    const Int32List* asInt32List() const { return std::get_if<Int32List>(&storage_); }
    const Int64List* asInt64List() const { return std::get_if<Int64List>(&storage_); }
    const Float32List* asFloat32List() const { return std::get_if<Float32List>(&storage_); }
    const Float64List* asFloat64List() const { return std::get_if<Float64List>(&storage_); }
    const ValueList* asList() const { return std::get_if<ValueList>(&storage_); }
    const ValueMap* asMap() const { return std::get_if<ValueMap>(&storage_); }
    // Method arguments that are absent or not a map read as an empty map.
    const ValueMap& asMapOrEmpty() const;

    // Floating-point numbers compare by bit pattern, so NaN equals itself and
    // 0.0 differs from -0.0: what a round trip must preserve, and what a map
    // key must mean.
    friend bool operator==(const Value& left, const Value& right);

private:
    Storage storage_;
};

inline std::size_t ValueMap::size() const { return keys_.size(); }
inline bool ValueMap::empty() const { return keys_.empty(); }
inline ValueMap::ConstIterator ValueMap::end() const { return {*this, keys_.size()}; }

// Agrees with operator== (equal values hash alike; floating-point numbers by
// bit pattern), for sets keyed by values.
std::size_t hashOf(const Value& value);

std::string_view kindName(Value::Kind kind);

// Readable form of a value, for test failure output only: values can carry
// secrets, so this never goes to a log.
std::string debugText(const Value& value);

}  // namespace orvane::channels
