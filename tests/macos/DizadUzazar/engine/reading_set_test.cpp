// The membership test in front of lexicon lookups and span matching.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvane::engine
