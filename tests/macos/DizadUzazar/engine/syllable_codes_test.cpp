// Packed syllable membership must answer exactly as the sets it packs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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

// Hundreds of members share the table's slots; every text of up to three
// letters from a to h, the empty one among them, answers as the sets do.
TEST(SyllableCodes, ManyMembersAnswerAsTheSetsDo) {
    std::vector<std::string> texts{""};
    for (std::size_t length = 1; length <= 3; ++length) {
        const std::size_t shorter = texts.size();
        for (std::size_t i = 0; i < shorter; ++i) {
            if (texts[i].size() != length - 1) continue;
            for (char letter = 'a'; letter <= 'h'; ++letter) texts.push_back(texts[i] + letter);
        }
    }
    std::set<std::string> standard;
    std::set<std::string> prefixes{""};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i % 3 == 1) standard.insert(texts[i]);
        if (i % 5 == 2) prefixes.insert(texts[i]);
    }
    ASSERT_GT(standard.size(), 150u);
    const SyllableCodes codes(standard, prefixes);
    for (const std::string& text : texts) {
        EXPECT_EQ(codes.isStandard(text), standard.contains(text)) << text;
        EXPECT_EQ(codes.isPrefix(text), prefixes.contains(text)) << text;
    }
}

}  // namespace
}  // namespace orvane::engine
