// Packed syllable membership must answer exactly as the sets it packs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "macos/DizadUzazar/engine/algo/syllable_codes.h"

namespace orvane::engine {
namespace {

TEST(SyllableCodes, AnswersAsTheSetsDo) {
    // "lü" and the seven letters of "zhuangz" have no code and are kept as text.
    const std::set<std::string> standard{"a", "zhuang", "lü", "zhuangz"};
    const std::set<std::string> prefixes{"z", "zh", "zhu", "l", "lü"};
    const SyllableCodes codes(standard, prefixes);
    const struct {
        std::string text;
        bool standard;
        bool prefix;
    } cases[] = {
        {"a", true, false},       {"zhuang", true, false}, {"lü", true, true},   {"zhuangz", true, false},
        {"z", false, true},       {"zh", false, true},     {"zhu", false, true}, {"l", false, true},
        {"", false, false},       {"b", false, false},     {"aa", false, false}, {"zhuan", false, false},
        {"zhuangg", false, false}, {"Zh", false, false},   {"l\xC3", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codes.isStandard(c.text), c.standard) << c.text;
        EXPECT_EQ(codes.isPrefix(c.text), c.prefix) << c.text;
    }
}

}  // namespace
}  // namespace orvane::engine
