// The schemes' stored texts, display forms, covered keys and decode.
#include "macos/DizadUzazar/schemes/input_scheme_bridge.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/schemes/input_behavior_preferences.h"
#include "tests/support/input_method/fake_pinyin_engine.h"

namespace orvane::ime {
namespace {

using testing::FakePinyinEngine;

class InputSchemeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.prepare());
        ASSERT_TRUE(engine.prepareSpelling(engine.syllableWeights()));
    }

    FakePinyinEngine engine;
    InputSchemeBridge bridge{engine};
};

TEST(PinyinInputSchemeTest, OnlyTheFourStoredTextsNameASchemeAndEachRoundTrips) {
    for (const PinyinInputScheme scheme : kAllPinyinInputSchemes) {
        EXPECT_EQ(pinyinInputSchemeFromRawValue(rawValue(scheme)), scheme) << rawValue(scheme);
    }
    EXPECT_EQ(rawValue(PinyinInputScheme::flypy), "double_pinyin_flypy");
    EXPECT_EQ(pinyinInputSchemeFromRawValue("double_pinyin_microsoft"), PinyinInputScheme::microsoft);
    for (const std::string_view other : {"", "Double_Pinyin_Flypy", "full_pinyin ", "flypy", "1"}) {
        EXPECT_EQ(pinyinInputSchemeFromRawValue(other), std::nullopt) << other;
    }
    EXPECT_FALSE(isDoublePinyin(PinyinInputScheme::fullPinyin));
    EXPECT_TRUE(isDoublePinyin(PinyinInputScheme::natural));
}

TEST_F(InputSchemeBridgeTest, DisplayInputSeparatesSyllablesWithThePrime) {
    struct Case {
        PinyinInputScheme scheme;
        std::string raw;
        std::string display;
    };
    const std::vector<Case> cases = {
        // Full pinyin: the engine's display spelling; "'" and "′" both separate.
        {PinyinInputScheme::fullPinyin, "nihao", "ni\u2032hao"},
        {PinyinInputScheme::fullPinyin, "ni'hao", "ni\u2032hao"},
        {PinyinInputScheme::fullPinyin, "xi\u2032an", "xi\u2032an"},
        {PinyinInputScheme::fullPinyin, "xi'", "xi\u2032"},
        {PinyinInputScheme::fullPinyin, "", ""},
        // Double pinyin: pairs within each piece, empty pieces kept.
        {PinyinInputScheme::flypy, "nihao", "ni\u2032ha\u2032o"},
        {PinyinInputScheme::flypy, "nihk", "ni\u2032hk"},
        {PinyinInputScheme::natural, "ni'hk", "ni\u2032hk"},
        {PinyinInputScheme::natural, "ni\u2032hk", "ni\u2032hk"},
        {PinyinInputScheme::microsoft, "nihk'", "ni\u2032hk\u2032"},
        {PinyinInputScheme::microsoft, "'n", "\u2032n"},
        {PinyinInputScheme::microsoft, "nih'k", "ni\u2032h\u2032k"},
        {PinyinInputScheme::microsoft, "n''i", "n\u2032\u2032i"},
        {PinyinInputScheme::microsoft, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bridge.displayInput(c.scheme, c.raw), c.display) << rawValue(c.scheme) << " " << c.raw;
    }
}

TEST_F(InputSchemeBridgeTest, FullPinyinPrefixCountsLettersAndTakesTheSeparatorsAfterThem) {
    struct Case {
        std::string raw;
        int consumed;
        int length;
    };
    const std::vector<Case> cases = {
        {"ni'hao", 2, 3},  // the separator after the second letter belongs to it
        {"ni'hao", 5, 6},
        {"ni'hao", 9, 6},  // more letters than typed: everything
        {"ni'hao", 3, 4},
        {"nihao", 2, 2},
        {"nihao", 5, 5},
        {"ni''hao", 2, 4},            // every separator that follows
        {"ni\u2032hao", 2, 3},        // the prime is one character
        {"'nihao", 1, 2},             // a leading separator is walked over
        {"xi'", 2, 3},
        {"", 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bridge.rawPrefixLength(PinyinInputScheme::fullPinyin, c.raw, c.consumed), c.length)
            << c.raw << " consuming " << c.consumed;
    }
}

TEST_F(InputSchemeBridgeTest, DoublePinyinPrefixEndsOnASyllableBoundaryOrCoversNothing) {
    // flypy: nihc is ni'hao, ni'hc the same with a separator, nih ends with a lone h.
    struct Case {
        std::string raw;
        int consumed;
        int length;
    };
    const std::vector<Case> cases = {
        {"nihc", 2, 2},   {"nihc", 5, 4},
        {"nihc", 1, 0},   // inside "ni"
        {"nihc", 3, 0},   // inside "hao"
        {"nihc", 9, 4},   // past the units: the last unit's end
        {"ni'hc", 2, 3},  // the separator after the syllable
        {"ni'hc", 5, 5},
        {"nih", 3, 3},    {"", 2, 0},  // no units
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bridge.rawPrefixLength(PinyinInputScheme::flypy, c.raw, c.consumed), c.length)
            << c.raw << " consuming " << c.consumed;
    }
}

TEST_F(InputSchemeBridgeTest, FullPinyinDecodeHandsTheRawKeysToTheEngineUnchanged) {
    const engine::CandidateFilter noMud = [](const engine::MacOSPinyinCandidate& c) { return c.text != "泥"; };
    const engine::MacOSPinyinSnapshot snapshot =
        bridge.decode(PinyinInputScheme::fullPinyin, "ni'hao", "我", 3, noMud, engine::neverCancelled);

    EXPECT_EQ(engine.decodeCalls(), (std::vector<FakePinyinEngine::DecodeCall>{{"ni'hao", "我", 3}}));
    EXPECT_EQ(snapshot.input, "ni'hao");
    std::vector<std::string> texts;
    for (const auto& candidate : snapshot.candidates) texts.push_back(candidate.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"你好", "拟好", "你"}));
}

}  // namespace
}  // namespace orvane::ime
