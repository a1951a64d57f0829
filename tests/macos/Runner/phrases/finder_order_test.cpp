// The file manager's order, checked under the suite's C.UTF-8 locale.
#include "macos/Runner/phrases/finder_order.h"

#include <gtest/gtest.h>

#include <string_view>

namespace orvane::host {
namespace {

// Checks the sorting comparison with pairs of strings and the sign expected for each.
struct OrderCase {
    std::string_view left;
    std::string_view right;
    int expected;  // sign
};

// The long digit runs exceed 64 bits, so their values cannot be compared as plain integers.
// Leading zeros do not count: "x01" equals "x1".
TEST(FinderOrder, ComparesLettersWithoutCaseAndDigitRunsByValue) {
    const OrderCase cases[] = {
        {"a2", "a10", -1},   {"a10", "B1", -1},    {"B1", "a2", 1},      {"abc", "ABC", 0},
        {"file9", "file10", -1}, {"x01", "x1", 0}, {"x007y", "x7z", -1}, {"", "a", -1},
        {"a", "", 1},        {"99999999999999999999", "100000000000000000000", -1},
        {"ä", "Ä", 0},       {"zz", "中", -1},      {"a1b2", "a1b10", -1}, {"1", "a", -1},
    };
    for (const OrderCase& c : cases) {
        const int order = compareInFinderOrder(c.left, c.right);
        // Reduces any result to -1, 0 or 1, since just the sign matters.
        EXPECT_EQ((order > 0) - (order < 0), c.expected) << c.left << " vs " << c.right;
    }
}

}  // namespace
}  // namespace orvane::host
