// The inventory's weights as the derived cache keeps them.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>

#include "macos/DizadUzazar/engine/prepare/inventory_weights.h"

namespace orvane::engine {
namespace {

// Checks that syllable and character weights survive the trip through their byte form, and which
// input each direction turns down. A successful read replaces both maps, while a failed one leaves
// both untouched. spanOf only lends a view, so the string behind it must outlive the read.
std::span<const std::byte> spanOf(const std::string& bytes) { return std::as_bytes(std::span(bytes.data(), bytes.size())); }

TEST(InventoryWeightsTest, RoundTripsBothMaps) {
    const SyllableWeights syllables = {{"a", 0}, {"zhuang", 12}, {"ng", 3}, {"shuang", -1}, {"lve", 7}};
    const CharacterWeights characters = {{U'中', 800.0}, {U'嗯', 10.5}, {U'𠀀', 0.0}};
    const auto bytes = InventoryWeights::bytes(syllables, characters);
    ASSERT_TRUE(bytes);
    // Both maps start with an entry that is not in the bytes, so equality below shows that reading
    // replaces rather than merges.
    SyllableWeights readSyllables = {{"old", 1}};
    CharacterWeights readCharacters = {{U'旧', 1.0}};
    ASSERT_TRUE(InventoryWeights::read(spanOf(*bytes), readSyllables, readCharacters));
    EXPECT_EQ(readSyllables, syllables);
    EXPECT_EQ(readCharacters, characters);

    ASSERT_TRUE(InventoryWeights::bytes({}, {}));
    // The temporary string lives until the end of this full expression, long enough for the span.
    EXPECT_TRUE(InventoryWeights::read(spanOf(*InventoryWeights::bytes({}, {})), readSyllables, readCharacters));
    EXPECT_TRUE(readSyllables.empty());
}

// Readings that do not fit a record are not kept (the rows are walked again).
TEST(InventoryWeightsTest, AReadingThatDoesNotFitKeepsNothing) {
    EXPECT_FALSE(InventoryWeights::bytes({{"abcdefghi", 1}}, {}));
    // The explicit length keeps the embedded NUL; the bare literal would stop after "a".
    EXPECT_FALSE(InventoryWeights::bytes({{std::string("a\0b", 3), 1}}, {}));
    EXPECT_FALSE(InventoryWeights::bytes({{"", 1}}, {}));
    // Eight bytes still fit, while the nine above do not.
    EXPECT_TRUE(InventoryWeights::bytes({{"abcdefgh", 1}}, {}));
}

// Damaged bytes leave both maps as they were.
TEST(InventoryWeightsTest, DamagedBytesChangeNothing) {
    const std::string bytes = *InventoryWeights::bytes({{"zhong", 5}, {"guo", 4}}, {{U'中', 5.0}});
    std::string twice = bytes;  // one syllable twice
    // Copies the eight-byte reading at offset 16 over the one in the next record, 16 bytes on, at
    // offset 32.
    std::memcpy(twice.data() + 16 + 16, twice.data() + 16, 8);
    std::string countHuge = bytes;
    countHuge[7] = '\x7f';
    for (const std::string& damaged : {bytes.substr(0, bytes.size() - 1), bytes + std::string(8, '\0'),
                                       bytes.substr(0, 8), twice, countHuge}) {
        SyllableWeights syllables = {{"old", 1}};
        CharacterWeights characters = {{U'旧', 1.0}};
        EXPECT_FALSE(InventoryWeights::read(spanOf(damaged), syllables, characters));
        EXPECT_EQ(syllables, (SyllableWeights{{"old", 1}}));
        EXPECT_EQ(characters, (CharacterWeights{{U'旧', 1.0}}));
    }
}

}  // namespace
}  // namespace orvane::engine
