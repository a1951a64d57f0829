// The five-stroke short codes: exact entries first, then the entries that
// extend the code, repeats dropped, at most 24.
#include "app/keyboard/wubi_core_lexicon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace orvane::app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(WubiCoreLexiconTest, TableKeepsItsNinetySixEntriesInOrderWithRepeatedCodes) {
    const auto table = coreWubiTable();
    ASSERT_EQ(table.size(), 96u);
    EXPECT_EQ(table.front().code, "a");
    EXPECT_EQ(table[24].code, "y");
    EXPECT_EQ(table[25].code, "ag");
    EXPECT_EQ(table.back().code, "ypi");
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const WubiEntry& e) { return e.code == "i"; }), 2);
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const WubiEntry& e) { return e.code == "pyi"; }), 1);
}

TEST(WubiCoreLexiconTest, ExactThenPrefixCandidates) {
    struct Case {
        std::string code;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a", {"工", "七", "式", "东", "草", "节", "花", "藏", "巧", "项"}},
        {"A", {"工", "七", "式", "东", "草", "节", "花", "藏", "巧", "项"}},
        // Both "i" entries, then ifc and ipb whose characters are already there.
        {"i", {"水", "小", "没", "法", "海", "清", "学", "当"}},
        // 会, 你 and 从 of the longer codes are already present.
        {"w", {"人", "你", "他", "八", "从", "份", "全", "会", "个", "们"}},
        {"z", {}},
        {"", {}},
        // A full code whose own entry and a longer one both count.
        {"rq", {"的"}},
        {"wq", {"你"}},
        {"WFC", {"会"}},
        {"pyi", {"这"}},
        // Exact first even when a longer code comes earlier in the table.
        {"j", {"日", "是", "时", "明", "早", "最", "量", "星", "旦"}},
        {"qk", {"名", "句"}},
        {"ab", {}},
        {"工", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(getCoreWubiCandidates(c.code), c.expected);
    }
}

TEST(WubiCoreLexiconTest, NeverMoreThanTwentyFourNorARepeat) {
    for (const WubiEntry& entry : coreWubiTable()) {
        for (std::size_t length = 1; length <= entry.code.size(); ++length) {
            const auto candidates = getCoreWubiCandidates(entry.code.substr(0, length));
            EXPECT_LE(candidates.size(), 24u);
            EXPECT_FALSE(candidates.empty());
            std::set<std::string> distinct(candidates.begin(), candidates.end());
            EXPECT_EQ(distinct.size(), candidates.size()) << entry.code.substr(0, length);
        }
    }
}

}  // namespace
}  // namespace orvane::app
