// Duplicate removal and the words-first order of the arranged candidates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/decode/candidate_arrangement.h"

namespace orvane::engine {
namespace {

using Kind = MacOSPinyinCandidate::Kind;

MacOSPinyinCandidate candidate(std::string text, int consumed, Kind kind = Kind::exact, double score = 0) {
    return {.text = std::move(text), .consumed = consumed, .kind = kind, .score = score};
}

std::vector<std::string> texts(const std::vector<MacOSPinyinCandidate>& candidates) {
    std::vector<std::string> out;
    for (const auto& c : candidates) out.push_back(c.text + "/" + std::to_string(c.consumed));
    return out;
}

TEST(CandidateArrangement, KeepsTheFirstOfEachConsumedCountAndText) {
    std::vector<MacOSPinyinCandidate> candidates{
        candidate("你好", 5, Kind::exact, 1), candidate("你好", 2, Kind::partial, 2),
        candidate("你好", 5, Kind::sentence, 3), candidate("泥", 2),
        candidate("你好", 2, Kind::mixed, 4),
    };
    // Past the table's first size, so lookups walk probe runs and the table grows.
    for (int i = 0; i < 60; ++i) candidates.push_back(candidate("词" + std::to_string(i % 20), i % 20 % 3));
    CandidateArrangement::removeDuplicates(candidates);

    std::vector<std::string> expected{"你好/5", "你好/2", "泥/2"};
    for (int i = 0; i < 20; ++i) expected.push_back("词" + std::to_string(i) + "/" + std::to_string(i % 3));
    EXPECT_EQ(texts(candidates), expected);
    EXPECT_EQ(candidates[0].score, 1);  // the first 你好/5, not the sentence after it
    EXPECT_EQ(candidates[1].kind, Kind::partial);
}

TEST(CandidateArrangement, BringsPersonalThenLongerWordsForwardKeepingTheirOrder) {
    std::vector<MacOSPinyinCandidate> candidates{
        candidate("你", 2),           candidate("你好", 5),       candidate("我的", 5, Kind::user),
        candidate("", 0),             candidate("a\xE4", 2),    // a letter and a broken byte: two characters
        candidate("中", 5, Kind::user), candidate("\xE4\xBD", 2),  // a cut-off character: two broken bytes
        candidate("中国", 5),         candidate("\xF0\x9F\x98\x80", 2),  // one astral character
    };
    CandidateArrangement::bringWordsForward(candidates);
    const std::vector<std::string> expected{"我的/5", "中/5",           "你好/5", "a\xE4/2",
                                            "\xE4\xBD/2", "中国/5", "你/2",   "/0",
                                            "\xF0\x9F\x98\x80/2"};
    EXPECT_EQ(texts(candidates), expected);
}

}  // namespace
}  // namespace orvane::engine
