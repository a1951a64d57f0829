// Per one-character word, the set of its readings, in one flat sorted table
// that a derived cache file keeps and a later start reads there in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane::engine {

// Bytes (integers in the writing machine's byte order, at a multiple of 8):
// word count w (8), reading count r (8), text pool size p (8); w word
// records (text offset, text size, first reading, reading count: 4 each),
// sorted by the words' bytes; r reading records (text offset, text size: 4
// each), each word's readings in byte order; the text pool, padded to 8.
// Immutable once built; copies share their bytes.
class CharacterReadingTable {
public:
    using Map = std::unordered_map<std::string, std::set<std::string>>;

    // A range of readings; valid while the table lives.
    class Readings {
    public:
        class Iterator {
        public:
            std::string_view operator*() const;
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator==(const Iterator& other) const { return at_ == other.at_; }

        private:
            friend class Readings;
            Iterator(const CharacterReadingTable* table, std::size_t at) : table_(table), at_(at) {}
            const CharacterReadingTable* table_;
            std::size_t at_;
        };
        Iterator begin() const { return {table_, first_}; }
        Iterator end() const { return {table_, first_ + count_}; }
        std::size_t size() const { return count_; }

    private:
        friend class CharacterReadingTable;
        Readings(const CharacterReadingTable* table, std::size_t first, std::size_t count)
            : table_(table), first_(first), count_(count) {}
        const CharacterReadingTable* table_;
        std::size_t first_;
        std::size_t count_;
    };

    CharacterReadingTable() = default;
    static CharacterReadingTable from(const Map& readings);
    // A table reading `bytes` in place; `owner` keeps them alive. None when
    // they are not laid out as bytes() lays them out.
    static std::optional<CharacterReadingTable> view(std::span<const std::byte> bytes,
                                                     std::shared_ptr<const void> owner);

    // The readings of `word` in byte order; none when the table lacks it.
    std::optional<Readings> find(std::string_view word) const;
    bool empty() const { return words_.empty(); }
    std::size_t size() const { return words_.size(); }
    // Every word with its readings, for adding more rows to.
    Map toMap() const;
    // The table's bytes (format above), for keeping.
    std::string bytes() const { return std::string(reinterpret_cast<const char*>(all_.data()), all_.size()); }

private:
    struct WordRecord {
        std::uint32_t textOffset;
        std::uint32_t textSize;
        std::uint32_t firstReading;
        std::uint32_t readingCount;
    };
    struct TextRecord {
        std::uint32_t offset;
        std::uint32_t size;
    };

    std::string_view text(std::uint32_t offset, std::uint32_t size) const { return pool_.substr(offset, size); }
    std::string_view wordText(const WordRecord& word) const { return text(word.textOffset, word.textSize); }
    void pointInto(std::span<const std::byte> bytes);

    std::span<const WordRecord> words_;
    std::span<const TextRecord> readings_;
    std::string_view pool_;
    std::span<const std::byte> all_;
    // The bytes the spans point into: built here, or a mapping `owner_` keeps.
    std::shared_ptr<const std::string> own_;
    std::shared_ptr<const void> owner_;
};

}  // namespace orvane::engine
