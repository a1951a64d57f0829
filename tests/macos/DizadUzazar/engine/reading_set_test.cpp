// The membership test in front of lexicon lookups and span matching.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/store/reading_set.h"

namespace orvane::engine {
namespace {

// Enough readings to fill many buckets and presence words: a reading the set
// was built from must never be turned away (its lookup would lose its rows),
// and one it was not built from is let through only on a 64-bit hash
// collision, which none of these strings has.
TEST(ReadingSetTest, HoldsEveryReadingItWasBuiltFromAndNoOther) {
    std::vector<std::string> held;
    std::vector<std::string> other;
    for (int i = 0; i < 20000; ++i) (i % 2 == 0 ? held : other).push_back("reading" + std::to_string(i));
    ReadingSet set;
    for (const std::string& reading : held) set.add(reading);
    set.add(held.front());  // duplicates are allowed
    set.seal();

    EXPECT_EQ(set.size(), held.size());
    for (const std::string& reading : held) EXPECT_TRUE(set.mayHold(reading)) << reading;
    for (const std::string& reading : other) EXPECT_FALSE(set.mayHold(reading)) << reading;

    ReadingSet empty;
    EXPECT_FALSE(empty.mayHold("xian"));
    empty.seal();
    EXPECT_FALSE(empty.mayHold("xian"));
}

// The derived cache keeps a sealed set as bytes and reads it in place; the
// view answers as the set did, a copy of it and readings added to it too.
TEST(ReadingSetTest, ReadBackFromItsBytesAnswersAsBuilt) {
    ReadingSet set;
    for (int i = 0; i < 5000; i += 2) set.add("reading" + std::to_string(i));
    set.seal();
    const std::string bytes = set.bytes();
    auto words = std::make_shared<std::vector<std::uint64_t>>((bytes.size() + 7) / 8);
    std::memcpy(words->data(), bytes.data(), bytes.size());
    const auto all = std::as_bytes(std::span(words->data(), words->size())).first(bytes.size());

    auto viewed = ReadingSet::view(all, words);
    ASSERT_TRUE(viewed);
    ReadingSet extended = *viewed;
    extended.add("extra");
    extended.seal();
    for (int i = 0; i < 5000; ++i) {
        const std::string reading = "reading" + std::to_string(i);
        EXPECT_EQ(viewed->mayHold(reading), i % 2 == 0) << reading;
        EXPECT_EQ(extended.mayHold(reading), i % 2 == 0) << reading;
    }
    EXPECT_FALSE(viewed->mayHold("extra"));
    EXPECT_TRUE(extended.mayHold("extra"));

    // Sealing in readings a view already holds leaves it answering as before.
    ReadingSet same = std::move(*viewed);
    same.add("reading0");
    same.add("reading4998");
    same.seal();
    EXPECT_EQ(same.size(), 2500u);
    EXPECT_TRUE(same.mayHold("reading4998"));
    EXPECT_FALSE(same.mayHold("reading4999"));

    EXPECT_FALSE(ReadingSet::view(all.first(all.size() - 8), words));  // the tables cut short
    EXPECT_FALSE(ReadingSet::view(all.first(4), words));
    EXPECT_FALSE(ReadingSet::view(all.subspan(4), words));  // misaligned
}

}  // namespace
}  // namespace orvane::engine
