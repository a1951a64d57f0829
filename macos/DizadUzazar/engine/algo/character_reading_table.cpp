// Building, checking and searching the flat table of character readings.
#include "macos/DizadUzazar/engine/algo/character_reading_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace orvane::engine {
namespace {

// Packs words and their readings into one block of bytes and answers lookups straight from it.
// Building sorts the words, fills the three sections and joins them behind a header; opening
// existing bytes checks them first. Both then set the same spans over the block, and searching and
// iterating go through those spans. The table holds a shared pointer to the block's owner, so
// copies point at the same bytes.
constexpr std::size_t kHeaderBytes = 24;

// Rounds up to a multiple of 8: 13 becomes 16, while 0 and 16 stay as they are.
std::size_t paddedTo8(std::size_t size) { return (size + 7) / 8 * 8; }

// Copies the value's memory as it stands, so T must be trivially copyable, and a change to a
// record's fields changes the stored format.
template <typename T>
void appendValue(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// The view points into the pool, not into the iterator, so it outlives the iterator. The end
// position must not be dereferenced.
std::string_view CharacterReadingTable::Readings::Iterator::operator*() const {
    const TextRecord& reading = table_->readings_[at_];
    return table_->text(reading.offset, reading.size);
}

CharacterReadingTable CharacterReadingTable::from(const Map& readings) {
    std::vector<const Map::value_type*> sorted;
    sorted.reserve(readings.size());
    for (const auto& word : readings) sorted.push_back(&word);
    // The hash map has no useful order; this one must match the comparison in find, or its binary
    // search would miss words.
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    std::string pool;
    std::string wordRecords;
    std::string readingRecords;
    std::uint32_t readingCount = 0;
    const auto addText = [&pool](std::string_view text) {
        // The offset is the pool's size before the text is appended.
        const TextRecord record{static_cast<std::uint32_t>(pool.size()), static_cast<std::uint32_t>(text.size())};
        pool += text;
        return record;
    };
    for (const auto* word : sorted) {
        const TextRecord text = addText(word->first);
        // `readingCount` is still the index of this word's first reading here. Words with 2 and 1
        // readings get first 0, count 2 and first 2, count 1.
        appendValue(wordRecords, WordRecord{text.offset, text.size, readingCount,
                                            static_cast<std::uint32_t>(word->second.size())});
        for (const std::string& reading : word->second) {  // a std::set: already in byte order
            appendValue(readingRecords, addText(reading));
            ++readingCount;
        }
    }
    auto out = std::make_shared<std::string>();
    appendValue(*out, static_cast<std::uint64_t>(sorted.size()));
    appendValue(*out, static_cast<std::uint64_t>(readingCount));
    appendValue(*out, static_cast<std::uint64_t>(pool.size()));
    *out += wordRecords;
    out->resize(paddedTo8(out->size()), '\0');
    *out += readingRecords;
    out->resize(paddedTo8(out->size()), '\0');
    *out += pool;
    // The records already fill multiples of 8, so only the pool can need zeros here: 3 bytes of
    // text gain 5.
    out->resize(paddedTo8(out->size()), '\0');

    CharacterReadingTable table;
    // The spans stay good after the move below, which hands over the pointer and leaves the string
    // where it is.
    table.pointInto(std::as_bytes(std::span<const char>(out->data(), out->size())));
    table.own_ = std::move(out);
    return table;
}

// Checks nothing itself: the bytes must come from `from` or have passed the size checks in `view`.
void CharacterReadingTable::pointInto(std::span<const std::byte> bytes) {
    std::uint64_t counts[3];
    std::memcpy(counts, bytes.data(), sizeof counts);
    const std::byte* at = bytes.data() + kHeaderBytes;
    words_ = {reinterpret_cast<const WordRecord*>(at), static_cast<std::size_t>(counts[0])};
    at += paddedTo8(counts[0] * sizeof(WordRecord));
    readings_ = {reinterpret_cast<const TextRecord*>(at), static_cast<std::size_t>(counts[1])};
    at += paddedTo8(counts[1] * sizeof(TextRecord));
    // Takes the unpadded size, so the closing zeros are not part of the pool.
    pool_ = {reinterpret_cast<const char*>(at), static_cast<std::size_t>(counts[2])};
    all_ = bytes;
}

std::optional<CharacterReadingTable> CharacterReadingTable::view(std::span<const std::byte> bytes,
                                                                 std::shared_ptr<const void> owner) {
    // The records are read in place through casts, so the start must be aligned as well as long
    // enough for the header.
    if (bytes.size() < kHeaderBytes || reinterpret_cast<std::uintptr_t>(bytes.data()) % 8 != 0) return std::nullopt;
    std::uint64_t counts[3];
    std::memcpy(counts, bytes.data(), sizeof counts);
    // Every count is bounded by the bytes before any product is formed.
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();
    if (counts[0] > kLargest || counts[1] > kLargest || counts[2] > kLargest) return std::nullopt;
    const std::uint64_t expected = kHeaderBytes + paddedTo8(counts[0] * sizeof(WordRecord)) +
                                   paddedTo8(counts[1] * sizeof(TextRecord)) + paddedTo8(counts[2]);
    // The match must be exact, so cut-off bytes and trailing extras are both refused. One word,
    // two readings and 5 pool bytes need 24 + 16 + 16 + 8 = 64.
    if (expected != bytes.size()) return std::nullopt;
    CharacterReadingTable table;
    table.pointInto(bytes);
    // Every record must point inside the pool and the readings, and the
    // words must be sorted, or a search could read past them or miss.
    const auto inPool = [&table](std::uint32_t offset, std::uint32_t size) {
        // Subtracts rather than adding the two 32-bit values, whose sum could wrap to a small
        // number and pass.
        return offset <= table.pool_.size() && size <= table.pool_.size() - offset;
    };
    std::string_view previous;
    for (std::size_t i = 0; i < table.words_.size(); ++i) {
        const WordRecord& word = table.words_[i];
        if (!inPool(word.textOffset, word.textSize)) return std::nullopt;
        if (word.firstReading > table.readings_.size() ||
            word.readingCount > table.readings_.size() - word.firstReading) {
            return std::nullopt;
        }
        const std::string_view text = table.wordText(word);
        // Strictly ascending, so a repeated word is refused too. The first word has no predecessor
        // and may even be empty.
        if (i > 0 && !(previous < text)) return std::nullopt;
        previous = text;
    }
    for (const TextRecord& reading : table.readings_) {
        if (!inPool(reading.offset, reading.size)) return std::nullopt;
    }
    // Taken only once every check has passed; a refused table never holds the owner.
    table.owner_ = std::move(owner);
    return table;
}

std::optional<CharacterReadingTable::Readings> CharacterReadingTable::find(std::string_view word) const {
    const auto found = std::lower_bound(words_.begin(), words_.end(), word, [this](const WordRecord& record,
                                                                                   std::string_view wanted) {
        return wordText(record) < wanted;
    });
    // The search stops at the first word not below the wanted one, which may be a different word.
    // The range returned keeps this object's address, so a copy of the table does not keep it
    // valid.
    if (found == words_.end() || wordText(*found) != word) return std::nullopt;
    return Readings(this, found->firstReading, found->readingCount);
}

CharacterReadingTable::Map CharacterReadingTable::toMap() const {
    Map map;
    for (const WordRecord& word : words_) {
        // Creates the entry even for a word without readings, and copies the text, so the map does
        // not depend on the table's bytes.
        auto& readings = map[std::string(wordText(word))];
        for (const std::string_view reading : Readings(this, word.firstReading, word.readingCount)) {
            readings.insert(std::string(reading));
        }
    }
    return map;
}

}  // namespace orvane::engine
