// The membership test in front of span matching's lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/correction_reading_filter.h"

namespace orvane::engine {
namespace {

// Enough readings to fill many buckets and presence words: a reading the
// filter was built from must never be turned away (span matching would lose
// its rows), and one it was not built from is let through only on a 64-bit
// hash collision, which none of these strings has.
TEST(CorrectionReadingFilterTest, HoldsEveryReadingItWasBuiltFromAndNoOther) {
    std::vector<std::string> held;
    std::vector<std::string> other;
    for (int i = 0; i < 20000; ++i) (i % 2 == 0 ? held : other).push_back("reading" + std::to_string(i));
    std::vector<std::uint64_t> hashes;
    for (const std::string& reading : held) hashes.push_back(CorrectionReadingFilter::hashOf(reading));
    hashes.push_back(hashes.front());  // duplicates are allowed
    const CorrectionReadingFilter filter(std::move(hashes));

    for (const std::string& reading : held) EXPECT_TRUE(filter.mayHold(reading)) << reading;
    for (const std::string& reading : other) EXPECT_FALSE(filter.mayHold(reading)) << reading;
    EXPECT_FALSE(CorrectionReadingFilter({}).mayHold("xian"));
}

}  // namespace
}  // namespace orvane::engine
