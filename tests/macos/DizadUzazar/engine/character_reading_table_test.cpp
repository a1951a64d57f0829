// The flat table of character readings the derived cache keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/algo/character_reading_table.h"

namespace orvane::engine {
namespace {

// Builds the flat table from a map, opens its bytes again through view, and expects both forms to
// answer alike. Bytes pass through an aligning helper first, which also supplies the owner that
// view takes. The remaining tests change one thing in otherwise good bytes, using offsets into the
// table's layout, and expect view to return nothing.
std::vector<std::string> readingsOf(const CharacterReadingTable& table, std::string_view word) {
    std::vector<std::string> readings;
    const auto found = table.find(word);
    // A marker text, so that a missing word differs from one found with no readings.
    if (!found) return {"(absent)"};
    for (const std::string_view reading : *found) readings.emplace_back(reading);
    return readings;
}

const CharacterReadingTable::Map kReadings = {
    {"嗯", {"ng", "n"}}, {"中", {"zhong"}}, {"行", {"xing", "hang", "heng"}}, {"了", {"liao", "le"}}, {"", {"a"}}};

// Bytes in a buffer aligned as a mapping is, kept alive by the returned owner.
struct AlignedBytes {
    // Owns the memory that bytes points into, so it must live as long as the span is used.
    std::shared_ptr<std::vector<std::uint64_t>> words;
    std::span<const std::byte> bytes;
};
AlignedBytes aligned(const std::string& bytes) {
    // 64-bit elements give the buffer their alignment. The size is rounded up, plus one spare
    // element: 20 bytes take 3 + 1 elements, and even an empty string gets real memory.
    auto words = std::make_shared<std::vector<std::uint64_t>>((bytes.size() + 7) / 8 + 1);
    std::memcpy(words->data(), bytes.data(), bytes.size());
    // Cut back to the true length, since view also refuses bytes that are too long.
    return {words, std::as_bytes(std::span(words->data(), words->size())).first(bytes.size())};
}

// Built from the inventory's map, and read back in place from its bytes, the
// table answers every word's readings in byte order, as the map's sets did.
TEST(CharacterReadingTableTest, AnswersAsTheMapBuiltAndReadBack) {
    const CharacterReadingTable built = CharacterReadingTable::from(kReadings);
    const AlignedBytes kept = aligned(built.bytes());
    const auto viewed = CharacterReadingTable::view(kept.bytes, kept.words);
    ASSERT_TRUE(viewed);
    // The same questions go to the built and the viewed table, so a difference between them fails
    // in one of the rounds.
    for (const CharacterReadingTable* table : {&built, &*viewed}) {
        EXPECT_EQ(table->size(), kReadings.size());
        EXPECT_EQ(readingsOf(*table, "嗯"), (std::vector<std::string>{"n", "ng"}));
        EXPECT_EQ(readingsOf(*table, "行"), (std::vector<std::string>{"hang", "heng", "xing"}));
        EXPECT_EQ(readingsOf(*table, "中"), (std::vector<std::string>{"zhong"}));
        EXPECT_EQ(readingsOf(*table, ""), (std::vector<std::string>{"a"}));
        EXPECT_EQ(readingsOf(*table, "国"), (std::vector<std::string>{"(absent)"}));
        EXPECT_EQ(readingsOf(*table, "中国"), (std::vector<std::string>{"(absent)"}));
        EXPECT_EQ(table->toMap(), kReadings);
    }
    // A copy of a viewed table has to answer as well, again in byte order: "le" before "liao".
    const CharacterReadingTable copy = *viewed;
    EXPECT_EQ(readingsOf(copy, "了"), (std::vector<std::string>{"le", "liao"}));

    const CharacterReadingTable empty = CharacterReadingTable::from({});
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(empty.find("中"));
    // A table without words still has bytes that view must accept, so empty and damaged stay
    // distinct.
    const AlignedBytes emptyKept = aligned(empty.bytes());
    ASSERT_TRUE(CharacterReadingTable::view(emptyKept.bytes, emptyKept.words));
}

struct TableDamage {
    const char* name;
    std::function<void(std::string&)> damage;
};

// Returns a reference into the string, so an assignment overwrites four bytes in place, in the
// machine's own byte order. The offset must leave four bytes before the end.
std::uint32_t& field(std::string& bytes, std::size_t offset) {
    return *reinterpret_cast<std::uint32_t*>(bytes.data() + offset);
}

// Header 24 bytes, then 5 word records of 16 bytes (text offset, text size,
// first reading, reading count), then the reading records.
constexpr std::size_t kFirstWord = 24;
constexpr std::size_t kWordRecord = 16;
// 24 + 5 * 16 = 104. The 5 is the number of words in kReadings and has to change with it.
constexpr std::size_t kFirstReading = kFirstWord + 5 * kWordRecord;

class DamagedCharacterReadingTableTest : public ::testing::TestWithParam<TableDamage> {};

// A table whose records would send a search outside its bytes, or past a
// word, is refused as a whole.
TEST_P(DamagedCharacterReadingTableTest, IsRefused) {
    std::string bytes = CharacterReadingTable::from(kReadings).bytes();
    GetParam().damage(bytes);
    const AlignedBytes kept = aligned(bytes);
    EXPECT_FALSE(CharacterReadingTable::view(kept.bytes, kept.words));
}

// Each case harms one length, field or order and leaves the rest as built, so a refusal can be
// traced to that one check. The count 0xffffffff times 16 bytes a record does not fit in 32 bits,
// so a size check done in that width would wrap.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCharacterReadingTableTest,
    ::testing::Values(
        TableDamage{"CutShort", [](std::string& bytes) { bytes.resize(bytes.size() - 8); }},
        TableDamage{"Longer", [](std::string& bytes) { bytes.append(8, '\0'); }},
        TableDamage{"HeaderOnlyPart", [](std::string& bytes) { bytes.resize(16); }},
        TableDamage{"WordCountHuge", [](std::string& bytes) { field(bytes, 4) = 0xffffffff; }},
        TableDamage{"WordTextPastThePool", [](std::string& bytes) { field(bytes, kFirstWord) = 1000; }},
        TableDamage{"WordTextTooLong", [](std::string& bytes) { field(bytes, kFirstWord + 4) = 1000; }},
        TableDamage{"ReadingsPastTheEnd", [](std::string& bytes) { field(bytes, kFirstWord + 12) = 1000; }},
        TableDamage{"FirstReadingPastTheEnd", [](std::string& bytes) { field(bytes, kFirstWord + 8) = 1000; }},
        TableDamage{"ReadingTextPastThePool", [](std::string& bytes) { field(bytes, kFirstReading) = 1000; }},
        TableDamage{"WordsOutOfOrder",
                    [](std::string& bytes) {
                        // Exchanges bytes 24 to 39 with 40 to 55. Both records stay valid in
                        // themselves; only the order a search depends on is broken.
                        std::swap_ranges(bytes.begin() + kFirstWord, bytes.begin() + kFirstWord + kWordRecord,
                                         bytes.begin() + kFirstWord + kWordRecord);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharacterReadingTableTest, MisalignedBytesAreRefused) {
    std::string bytes = CharacterReadingTable::from(kReadings).bytes();
    // One byte in front, skipped again below, leaves content and length intact but starts them at
    // an odd address, so alignment is the only ground for refusal.
    const AlignedBytes kept = aligned(" " + bytes);
    EXPECT_FALSE(CharacterReadingTable::view(kept.bytes.subspan(1), kept.words));
}

}  // namespace
}  // namespace orvane::engine
