// The value layout of the standard message codec, byte by byte.
#include "platform/channels/wire_format.h"

#include "base/utf8_decoder.h"
#include "platform/channels/standard_message_codec.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace orvane::channels::wire {
namespace {

// Writes values by visiting their variant and reads them back by recursive descent. Each call on
// Reader builds a short-lived ValueReader that shares the Reader's offset by reference, so
// successive calls continue where the last one stopped. Both directions compute padding from the
// start of the buffer or span, which must therefore be the start of the whole message. Faults
// travel as a thrown Refusal and leave Reader as a DecodeError; the offset then stays where
// reading stopped, possibly inside a value, so a caller should not read on.
static_assert(std::endian::native == std::endian::little, "the wire layout is written as native little-endian");

// These numbers are not those of Value::Kind and cannot be computed from it: true and false have a
// type byte each, and the float32 list comes last. kLargeInt is listed only so that the reader can
// refuse it with its own reason.
enum TypeByte : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kLargeInt = 5,
    kFloat64 = 6,
    kString = 7,
    kUint8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
};

// A first size byte from 0 to 253 is the size itself; these two values announce a wider number
// after it.
constexpr std::uint8_t kSize16 = 254;
constexpr std::uint8_t kSize32 = 255;

// ---- writing ----

void writeRaw(ByteBuffer& out, const void* data, std::size_t size) {
    if (size == 0) return;  // empty vectors may hand over a null pointer
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// The argument's type decides how many bytes are written, so callers must pass exactly the width
// the layout asks for, as writeSize does with its casts.
template <class Number>
void writeNumber(ByteBuffer& out, Number number) {
    writeRaw(out, &number, sizeof number);
}

// Pads up to the next multiple: with 13 bytes written and an alignment of 8, the remainder is 5
// and three zeros bring the buffer to 16.
void writeAlignment(ByteBuffer& out, std::size_t alignment) {
    const std::size_t misalignment = out.size() % alignment;
    if (misalignment != 0) out.insert(out.end(), alignment - misalignment, 0);
}

void writeSize(ByteBuffer& out, std::size_t size) {
    // 253 is written as one byte. 254 would be mistaken for the marker, so it takes three: the
    // marker, then 254 and 0. From 65536 on, the size takes five bytes.
    if (size < kSize16) {
        out.push_back(static_cast<std::uint8_t>(size));
    } else if (size <= std::numeric_limits<std::uint16_t>::max()) {
        out.push_back(kSize16);
        writeNumber(out, static_cast<std::uint16_t>(size));
    } else {
        // The format has no larger size; channel messages are nowhere near it.
        assert(size <= std::numeric_limits<std::uint32_t>::max());
        out.push_back(kSize32);
        writeNumber(out, static_cast<std::uint32_t>(size));
    }
}

template <class Element>
void writeNumberList(ByteBuffer& out, TypeByte type, const std::vector<Element>& numbers) {
    out.push_back(type);
    writeSize(out, numbers.size());
    // Padding follows the size because the size itself may take one, three or five bytes. It is
    // written for an empty list too, and the reader skips it there as well. Three int32 at the
    // start of a message give type at 0, size at 1, padding at 2 and 3, and numbers from 4 to 15.
    writeAlignment(out, sizeof(Element));
    writeRaw(out, numbers.data(), numbers.size() * sizeof(Element));
}

// ---- reading ----

// Thrown inside the reader only and turned into a DecodeError at its edge, so
// the recursive descent reads as the layout does.
struct Refusal {
    // Counted from the start of the message, like every offset in a DecodeError made here.
    std::size_t offset;
    std::string reason;
};

// The keys of a map being read, by hash: each new key is checked against
// the few with its hash instead of every key so far, which made large maps
// quadratic.
class MapKeyIndex {
public:
    MapKeyIndex(const ValueMap& map, std::size_t expectedKeys) : map_(map) { positions_.reserve(expectedKeys); }

    // keyHash must be hashOf(key). An equal hash only nominates a candidate; the comparison with
    // the stored key decides, so a collision does not count as a duplicate.
    bool contains(const Value& key, std::size_t keyHash) const {
        const auto [first, last] = positions_.equal_range(keyHash);
        return std::any_of(first, last, [&](const auto& entry) { return map_.keyAt(entry.second) == key; });
    }

    // Records the map's last key, just appended.
    void addLast(std::size_t keyHash) { positions_.emplace(keyHash, map_.size() - 1); }

private:
    // The index keeps positions, not pointers, so it does not depend on where the map's vectors
    // store their elements. The map must outlive it.
    const ValueMap& map_;
    std::unordered_multimap<std::size_t, std::size_t> positions_;  // key hash to position in map_
};

// Only readByte and take move the offset, and both check the bytes left first. The offset thus
// stays within the input, and the subtraction in remaining() cannot wrap around.
class ValueReader {
public:
    ValueReader(std::span<const std::uint8_t> bytes, std::size_t& offset) : bytes_(bytes), offset_(offset) {}

    // depth is the number of lists and maps around this value, 0 for the outermost. Only
    // containers are checked against the limit, since other kinds do not recurse.
    Value readValue(int depth) {
        // Kept because reading the type byte moves past it, while the refusals below point at that
        // byte.
        const std::size_t typeOffset = offset_;
        const std::uint8_t type = readByte("a type byte");
        switch (type) {
            case kNull: return Value();
            case kTrue: return Value(true);
            case kFalse: return Value(false);
            case kInt32: return Value(readNumber<std::int32_t>());
            case kInt64: return Value(readNumber<std::int64_t>());
            case kFloat64:
                // Padding comes after the type byte: a double at the start of a message has its
                // type at 0, padding from 1 to 7 and its number at 8.
                skipAlignment(8);
                return Value(readNumber<double>());
            case kString: return Value(readString());
            case kUint8List: {
                const std::size_t size = readSize();
                // take checks the claimed size against the input before the buffer is allocated,
                // so a huge size in a short message costs no memory.
                const std::uint8_t* start = take(size, "byte buffer");
                return Value(ByteBuffer(start, start + size));
            }
            case kInt32List: return Value(readNumberList<std::int32_t>());
            case kInt64List: return Value(readNumberList<std::int64_t>());
            case kFloat32List: return Value(readNumberList<float>());
            case kFloat64List: return Value(readNumberList<double>());
            case kList:
                refuseDeeperThanAllowed(depth, typeOffset);
                return Value(readList(depth));
            case kMap:
                refuseDeeperThanAllowed(depth, typeOffset);
                return Value(readMap(depth));
            case kLargeInt: throw Refusal{typeOffset, "big integers (type 5) are not supported"};
            default: throw Refusal{typeOffset, "unknown type byte " + std::to_string(type)};
        }
    }

    std::uint8_t readByte(std::string_view what) {
        if (offset_ >= bytes_.size()) throw Refusal{offset_, "input ends where " + std::string(what) + " was expected"};
        return bytes_[offset_++];
    }

private:
    std::size_t remaining() const { return bytes_.size() - offset_; }

    // Returns the start of `count` bytes and moves past them.
    const std::uint8_t* take(std::size_t count, std::string_view what) {
        // Compared with the bytes left, because offset_ + count could overflow where size_t has 32
        // bits.
        if (count > remaining()) {
            throw Refusal{offset_, std::string(what) + " needs " + std::to_string(count) + " bytes but " +
                                       std::to_string(remaining()) + " are left"};
        }
        const std::uint8_t* start = bytes_.data() + offset_;
        offset_ += count;
        return start;
    }

    template <class Number>
    Number readNumber() {
        Number number;
        // Copied, not read through a cast pointer: offsets are aligned within the message at best,
        // and the input's own address may not be.
        std::memcpy(&number, take(sizeof number, "a number"), sizeof number);
        return number;
    }

    // Mirrors writeAlignment, with offset_ in place of the buffer size. The padding bytes are not
    // looked at, but they must be present.
    void skipAlignment(std::size_t alignment) {
        const std::size_t misalignment = offset_ % alignment;
        if (misalignment != 0) take(alignment - misalignment, "alignment padding");
    }

    // Longer forms of a small size are accepted: the bytes 5, then 254 5 0, then 255 5 0 0 0 each
    // read as 5.
    std::size_t readSize() {
        const std::uint8_t first = readByte("a size");
        if (first < kSize16) return first;
        if (first == kSize16) return readNumber<std::uint16_t>();
        return readNumber<std::uint32_t>();
    }

    std::string readString() {
        const std::size_t size = readSize();
        // Kept so that a UTF-8 fault is reported at the bad byte itself: text starting at offset 2
        // with a fault at index 3 is refused at offset 5.
        const std::size_t start = offset_;
        const auto* data = reinterpret_cast<const char*>(take(size, "string"));
        std::string text(data, size);
        if (const auto bad = base::firstInvalidUtf8(text)) throw Refusal{start + *bad, "string is not valid UTF-8"};
        return text;
    }

    template <class Element>
    std::vector<Element> readNumberList() {
        const std::size_t count = readSize();
        skipAlignment(sizeof(Element));
        // Checked before multiplying: count fits 32 bits, the product 64.
        const std::uint64_t byteCount = std::uint64_t{count} * sizeof(Element);
        // Must stand before the vector is created, which allocates for the claimed count. A
        // million doubles need 8000000 bytes, so with 100 left the list is refused here.
        if (byteCount > remaining()) {
            throw Refusal{offset_, "list of " + std::to_string(count) + " numbers runs past the end"};
        }
        std::vector<Element> numbers(count);
        const std::uint8_t* start = take(static_cast<std::size_t>(byteCount), "number list");
        // An empty vector may return a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (count != 0) std::memcpy(numbers.data(), start, static_cast<std::size_t>(byteCount));
        return numbers;
    }

    // Every element needs at least one byte, so a count beyond the bytes left
    // is refused before anything is reserved for it.
    std::size_t readElementCount(std::size_t bytesPerElement, std::string_view what) {
        // The refusal points at the size that made the claim, not at the bytes after it.
        const std::size_t countOffset = offset_;
        const std::size_t count = readSize();
        if (std::uint64_t{count} * bytesPerElement > remaining()) {
            throw Refusal{countOffset, std::string(what) + " of " + std::to_string(count) +
                                           " elements cannot fit in the " + std::to_string(remaining()) +
                                           " bytes left"};
        }
        return count;
    }

    static void refuseDeeperThanAllowed(int depth, std::size_t containerOffset) {
        // Containers at depths 0 to 127 pass, so 128 may be nested; the next one inside, at depth
        // 128, is refused at its type byte.
        if (depth >= StandardMessageCodec::kMaxNestingDepth) {
            throw Refusal{containerOffset, "values nested deeper than " +
                                               std::to_string(StandardMessageCodec::kMaxNestingDepth)};
        }
    }

    ValueList readList(int depth) {
        const std::size_t count = readElementCount(1, "list");
        ValueList list;
        list.reserve(count);
        // A refusal inside an element unwinds through here and drops the partly built list, so
        // callers do not see half a value.
        for (std::size_t i = 0; i < count; ++i) list.push_back(readValue(depth + 1));
        return list;
    }

    // A duplicate key is refused where it starts, before its value is read,
    // so the first fault in reading order is the one reported.
    ValueMap readMap(int depth) {
        // An entry takes at least two bytes, one for its key and one for its value, so 10 bytes
        // left allow at most 5 entries.
        const std::size_t count = readElementCount(2, "map");
        ValueMap map;
        map.reserve(count);
        MapKeyIndex keys(map, count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t keyOffset = offset_;
            Value key = readValue(depth + 1);
            // Computed once and used for both the lookup and addLast, since the key has been moved
            // into the map by then.
            const std::size_t keyHash = hashOf(key);
            if (keys.contains(key, keyHash)) throw Refusal{keyOffset, "map holds the same key twice"};
            Value value = readValue(depth + 1);
            map.appendNew(std::move(key), std::move(value));
            // Must follow appendNew: it records position size() - 1, which is this key's only
            // after the append.
            keys.addLast(keyHash);
        }
        return map;
    }

    std::span<const std::uint8_t> bytes_;
    // A reference to the Reader's own offset, which is how progress outlives this object.
    std::size_t& offset_;
};

}  // namespace

// Appends to whatever out already holds, so a message of several values is made by calling this in
// turn on one buffer. The padding of a value depends on where it lands, so its bytes cannot be
// prepared apart and pasted in.
void writeValue(ByteBuffer& out, const Value& value) {
    std::visit(
        [&out](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out.push_back(kNull);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.push_back(held ? kTrue : kFalse);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                out.push_back(kInt32);
                writeNumber(out, held);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out.push_back(kInt64);
                writeNumber(out, held);
            } else if constexpr (std::is_same_v<T, double>) {
                out.push_back(kFloat64);
                writeAlignment(out, 8);
                writeNumber(out, held);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.push_back(kString);
                writeSize(out, held.size());
                writeRaw(out, held.data(), held.size());
            } else if constexpr (std::is_same_v<T, ByteBuffer>) {
                out.push_back(kUint8List);
                writeSize(out, held.size());
                writeRaw(out, held.data(), held.size());
            } else if constexpr (std::is_same_v<T, Int32List>) {
                writeNumberList(out, kInt32List, held);
            } else if constexpr (std::is_same_v<T, Int64List>) {
                writeNumberList(out, kInt64List, held);
            } else if constexpr (std::is_same_v<T, Float32List>) {
                writeNumberList(out, kFloat32List, held);
            } else if constexpr (std::is_same_v<T, Float64List>) {
                writeNumberList(out, kFloat64List, held);
            } else if constexpr (std::is_same_v<T, ValueList>) {
                out.push_back(kList);
                writeSize(out, held.size());
                for (const Value& element : held) writeValue(out, element);
            } else {
                // Stops compilation when the variant gains a kind without a branch above, which
                // would otherwise be treated as a map.
                static_assert(std::is_same_v<T, ValueMap>);
                out.push_back(kMap);
                writeSize(out, held.size());
                // Insertion order is kept on the wire, and the bound names refer to the map's
                // elements without copying them.
                for (const auto [key, element] : held) {
                    writeValue(out, key);
                    writeValue(out, element);
                }
            }
        },
        value.storage());
}

DecodeResult<std::uint8_t> Reader::readByte() {
    try {
        return ValueReader(bytes_, offset_).readByte("a byte");
    } catch (Refusal& refusal) {
        // Caught by non-const reference so that the reason can be moved out.
        return DecodeError{refusal.offset, std::move(refusal.reason)};
    }
}

DecodeResult<Value> Reader::readValue() {
    try {
        // Depth starts at 0 for each call, so the name and the arguments of a method call each
        // have the full nesting limit.
        return ValueReader(bytes_, offset_).readValue(0);
    } catch (Refusal& refusal) {
        return DecodeError{refusal.offset, std::move(refusal.reason)};
    }
}

// Meant for after the last expected value: 12 bytes with the offset at 10 give "2 bytes left after
// the message". It does not move the offset.
std::optional<DecodeError> Reader::checkAtEnd() const {
    if (offset_ == bytes_.size()) return std::nullopt;
    return DecodeError{offset_, std::to_string(bytes_.size() - offset_) + " bytes left after the message"};
}

}  // namespace orvane::channels::wire
