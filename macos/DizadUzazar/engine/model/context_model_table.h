// One character n-gram count table, searched in place.
//
// File format (".t9ctx"; all integers big-endian):
//
//   offset  size    content
//   0       6       magic, ASCII: "T9BG01" bigram, "T9TG01" trigram, "T9QG01" fourgram
//   6       4       n, unsigned: number of records
//   10      12 * n  records: key (8 bytes, unsigned) then count (4 bytes, unsigned)
//
// A valid file is exactly 10 + 12 * n bytes. Records are sorted by key in
// ascending order and keys are unique. Bigram and trigram keys sort as
// unsigned 64-bit numbers; fourgram keys (FNV-1a hashes) sort as signed
// two's-complement numbers. Key packing is in context_model_keys.h.
//
// Beside every model file sits a ".version" file (same name, extension
// ".version" instead of ".t9ctx"): a JSON object whose "sha256" string is
// the lower-case hexadecimal SHA-256 of the model file; other keys are
// informational and ignored by the reader.
//
// The lookup sizes the record range from the byte length, not from n, so a
// table can never be read past its end even if the header lies; the loader
// is what rejects a header that disagrees with the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvane::engine {

enum class KeyOrder {
    unsignedKeys,  // bigram, trigram
    signedKeys,    // fourgram
};

inline constexpr std::size_t kContextModelHeaderSize = 10;
inline constexpr std::size_t kContextModelRecordSize = 12;

// A read-only byte buffer (a file mapping or a string) plus the record
// lookup. Copies share the buffer. Immutable, so any thread may read it.
class ContextModelTable {
public:
    // An empty table: every count is 0.
    ContextModelTable() = default;

    static ContextModelTable fromBytes(std::string bytes);
    // `owner` keeps `bytes` alive (for example a file mapping).
    static ContextModelTable fromOwnedBytes(std::shared_ptr<const void> owner,
                                            std::span<const std::byte> bytes);
    // The same with the search slices another table over the same bytes
    // gave as sliceBytes(), instead of a walk over every record; none when
    // they do not fit these records.
    static std::optional<ContextModelTable> fromOwnedBytes(std::shared_ptr<const void> owner,
                                                           std::span<const std::byte> bytes,
                                                           std::span<const std::byte> sliceBytes);
    // The search slices, for the derived cache: lowest (8), highest (8),
    // shift (4), order (4), sorted unsigned (4), sorted signed (4), slice
    // count (8), then each slice's first record (4 each).
    std::string sliceBytes() const;

    std::span<const std::byte> bytes() const { return bytes_; }
    // Whole records the byte length holds (the header's n is not consulted).
    std::size_t recordCount() const;
    std::uint64_t keyAt(std::size_t record) const;
    std::uint32_t countAt(std::size_t record) const;

    // The count stored for `key`, or 0 when no record has it.
    double count(std::uint64_t key, KeyOrder order) const;
    // The same, searching only records [first, end): the caller knows the
    // key's first record not below it lies there if the key is held.
    double countWithin(std::uint64_t key, KeyOrder order, std::size_t first, std::size_t end) const;
    // Whether no record's key is below the one before it in that order.
    bool isSortedIn(KeyOrder order) const;

private:
    // Where each slice of the key range starts, for the order the records
    // are sorted in. A search over the whole mapping missed the cache at
    // nearly every step; the slice of a key holds a few records, so one read
    // here leaves a short search. Fourgram keys are hashes and spread evenly
    // over the range; bigram and trigram keys crowd into the slices of common
    // characters, but they are counted through their prefix index instead.
    struct Slices {
        std::vector<std::uint32_t> firsts;  // per slice, then the record count
        std::uint64_t lowest = 0;           // the first record's key, as ordered
        std::uint64_t highest = 0;          // the last record's key, as ordered
        int shift = 0;                      // slice of a key: (ordered - lowest) >> shift
        KeyOrder order = KeyOrder::unsignedKeys;
        bool sortedUnsigned = true;
        bool sortedSigned = true;
    };
    static constexpr std::size_t kRecordsPerSlice = 8;
    static std::shared_ptr<const Slices> sliced(const ContextModelTable& table);
    // The record range the key's first record not below it must lie in.
    std::pair<std::size_t, std::size_t> searchRange(std::uint64_t key, KeyOrder order) const;

    std::shared_ptr<const void> owner_;
    std::span<const std::byte> bytes_;
    std::shared_ptr<const Slices> slices_;
};

// The `size` bytes at `offset` as a big-endian unsigned number. The caller
// keeps the range inside `bytes`.
std::uint64_t readBigEndian(std::span<const std::byte> bytes, std::size_t offset, std::size_t size);

}  // namespace orvane::engine
