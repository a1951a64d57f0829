// What the typed channel headers share: a method as a type (its channel, its
// name, its argument and result types), the outcome of reading a value against
// its contract, and the reader the contracts' decoders are written with.
//
// A channel header (input_method_channel.h, macos_shortcuts_channel.h, ...)
// declares each method of its channel once, its channel given by the
// header's Method (or Event) base:
//
//   struct InsertTextToFocusedApp : Method<InsertTextArguments, InsertTextResult> {
//       static constexpr std::string_view kName = "insertTextToFocusedApp";
//   };
//
// and its argument and result structs with `Value encode() const` and
// `static Decoded<T> decode(const Value&)`. The library's calls
// (HostCalls::call<M>), the bridge's dispatch (typed_method.h) and the tests'
// fake host all go through these, so a method or key is written in one place.
#pragma once

#include "platform/channels/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::channels {

// A call from one side to the other that the other side answers.
template <class ArgumentsT, class ResultT>
struct ChannelMethod {
    using Arguments = ArgumentsT;
    using Result = ResultT;
};

// A call sent without waiting for its answer (ChannelMethod's sendEvent form).
template <class ArgumentsT>
struct ChannelEvent {
    using Arguments = ArgumentsT;
};

// Where a value read against its contract differs from it. Problems name keys
// and kinds, never values: values carry user text, tokens and clipboard
// contents, and problems may be traced.
struct ContractProblem {
    std::string key;  // "text", "shortcuts[1].keyCode"; empty for the value as a whole
    std::string detail;

    std::string describe() const;
    friend bool operator==(const ContractProblem&, const ContractProblem&) = default;
};

std::string describeProblems(const std::vector<ContractProblem>& problems);

// A value read against its contract. Reading never fails: whatever is missing
// or of another kind takes the default its reader documents, and is listed in
// `problems`. The receiving side decides whether a problem matters.
template <class T>
struct Decoded {
    T value{};
    std::vector<ContractProblem> problems;

    bool ok() const { return problems.empty(); }
    // The value as a whole was not of the contract's kind (no map where a map
    // was due, for example).
    bool refusedWhole() const { return hasProblemAt(""); }
    bool hasProblemAt(std::string_view key) const {
        for (const ContractProblem& problem : problems)
            if (problem.key == key) return true;
        return false;
    }
};

// Arguments of a method that takes none: written as null, and anything
// received is ignored.
struct NoArguments {
    Value encode() const { return {}; }
    static Decoded<NoArguments> decode(const Value&) { return {}; }
    friend bool operator==(NoArguments, NoArguments) = default;
};

// How the values of a contract type are written and read: structs by their own
// encode/decode, the plain answers (a boolean, a text, a list of texts, a raw
// value) by the specialisations below.
template <class T>
struct ContractCodec {
    static Value encode(const T& value) { return value.encode(); }
    static Decoded<T> decode(const Value& value) { return T::decode(value); }
};

// Exactly true is true; anything else is false (and not a bool is a problem).
template <>
struct ContractCodec<bool> {
    static Value encode(bool value) { return Value(value); }
    static Decoded<bool> decode(const Value& value);
};

// A text as it is; anything else reads as the empty text.
template <>
struct ContractCodec<std::string> {
    static Value encode(const std::string& value) { return Value(value); }
    static Decoded<std::string> decode(const Value& value);
};

// A list of texts; elements of another kind are left out, and no list reads as
// the empty list.
template <>
struct ContractCodec<std::vector<std::string>> {
    static Value encode(const std::vector<std::string>& value);
    static Decoded<std::vector<std::string>> decode(const Value& value);
};

// A value the contract leaves to a component (its map, as the component
// builds it): taken as it comes.
template <>
struct ContractCodec<Value> {
    static Value encode(const Value& value) { return value; }
    static Decoded<Value> decode(const Value& value) { return {value, {}}; }
};

// Reads the keys of one map the way the contracts' decoders need: each read
// says whether the key must be there, takes the value when it has the
// expected kind, and notes a problem otherwise. A value that is no map reads
// as the empty map, with one problem for the whole and none per key.
class MapReader {
public:
    enum class Presence {
        required,  // must be there with its kind; null is a problem too
        nullable,  // must be there; null stands for "none"
        optional,  // may be absent (or null)
    };

    explicit MapReader(const Value& value, std::string keyPrefix = {});

    bool isMap() const { return isMap_; }
    const ValueMap& map() const { return map_; }

    const std::string* text(std::string_view key, Presence presence = Presence::required);
    // A text as it is, another kind in its printed form (a problem); none
    // when absent or null.
    std::optional<std::string> textForm(std::string_view key, Presence presence = Presence::required);
    std::optional<bool> flag(std::string_view key, Presence presence = Presence::required);
    // An Int32 or Int64.
    std::optional<std::int64_t> integer(std::string_view key, Presence presence = Presence::required);
    // Any number by its integer value, reals truncated toward zero (see
    // integerValueOf); another kind is a problem.
    std::optional<std::int64_t> truncatedInteger(std::string_view key, Presence presence = Presence::required);
    std::optional<double> real(std::string_view key, Presence presence = Presence::required);
    const ValueList* list(std::string_view key, Presence presence = Presence::required);
    const ValueMap* nestedMap(std::string_view key, Presence presence = Presence::required);
    // Any kind; null when absent.
    const Value& any(std::string_view key, Presence presence = Presence::required);

    // A problem the reader's caller found itself (a value out of range).
    void addProblem(std::string_view key, std::string detail);
    // Problems of a nested reading, under this reader's key prefix.
    void addProblems(std::vector<ContractProblem> problems);

    std::vector<ContractProblem> takeProblems() { return std::move(problems_); }

    // The name of a key as problems give it.
    std::string qualified(std::string_view key) const;

private:
    // The value under `key` when it is present and not null; notes a missing
    // key as `presence` says.
    const Value* present(std::string_view key, Presence presence);
    void refuseKind(std::string_view key, const Value& found, std::string_view expected);

    bool isMap_;
    const ValueMap& map_;
    std::string prefix_;
    std::vector<ContractProblem> problems_;
};

// A channel number's integer value: integers as they are, floating-point
// numbers truncated toward zero; nothing for other kinds and non-finite or
// out-of-range numbers.
std::optional<std::int64_t> integerValueOf(const Value& value);

// Reads a value inside a map with its own struct's decoder; its problems are
// listed under `key` ("shortcuts[2]" gives "shortcuts[2].keyCode").
template <class T>
T readNested(MapReader& outer, const Value& value, std::string_view key) {
    Decoded<T> read = ContractCodec<T>::decode(value);
    for (ContractProblem& problem : read.problems)
        problem.key = problem.key.empty() ? std::string(key) : std::string(key) + "." + problem.key;
    outer.addProblems(std::move(read.problems));
    return std::move(read.value);
}

}  // namespace orvane::channels
