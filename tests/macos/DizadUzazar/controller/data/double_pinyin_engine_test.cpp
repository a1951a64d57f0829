// Double pinyin on the built resources: every standard syllable of the engine
// can be typed in each layout, and the scheme's decode finds the words.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine_seam/forwarding_pinyin_engine.h"
#include "macos/DizadUzazar/schemes/double_pinyin_decoder.h"
#include "macos/DizadUzazar/schemes/input_scheme_bridge.h"
#include "tests/macos/DizadUzazar/engine/data/built_engine_suite.h"
#include "tests/support/input_method/double_pinyin_encoder.h"

namespace orvane::ime::testing {
namespace {

// These tests run double pinyin against the engine built from the real resources. One takes the
// engine's standard syllables, has the encoder find a key pair for them in each of these layouts,
// and sends the pair through the decoder to see whether the syllable comes back. The others give
// whole key sequences to the scheme bridge, which decodes them through the forwarding engine, and
// look for expected words. The engine is started once for the suite, while the spelling model is
// prepared anew for each test.
constexpr std::array<PinyinInputScheme, 3> kLayouts = {PinyinInputScheme::flypy, PinyinInputScheme::natural,
                                                       PinyinInputScheme::microsoft};

class DoublePinyinOnTheEngine : public engine::testing::BuiltEngineSuite {
protected:
    static void SetUpTestSuite() { startEngine("double-pinyin"); }
    static void TearDownTestSuite() { stopEngine(); }

    void SetUp() override {
        // A failed start ends the test here, before the spelling model is filled from the engine's
        // syllable weights; the decodes below depend on both.
        ASSERT_TRUE(prepared_);
        ASSERT_TRUE(spelling_.prepare(engine_->syllableWeights()));
    }

    std::vector<std::string> texts(PinyinInputScheme layout, std::string_view keys) {
        std::vector<std::string> result;
        // Asks for at most nine candidates with no text before them, so the order does not depend
        // on a context.
        for (const auto& candidate : bridge_.decode(layout, keys, "", 9, {}, engine::neverCancelled).candidates) {
            result.push_back(candidate.text);
        }
        return result;
    }

    engine::PinyinSpellingModel spelling_;
    // The three members build on one another, so their order matters. engine_ is dereferenced as
    // the fixture is constructed, which works because the suite's set-up has started it before any
    // test object exists.
    ForwardingPinyinEngine forwarding_{*engine_, spelling_};
    InputSchemeBridge bridge_{forwarding_};
};

// Syllables a layout cannot give by design: after l the key o gives luo.
std::set<std::string> expectedGaps(PinyinInputScheme layout) {
    if (layout == PinyinInputScheme::flypy) return {"lo"};
    return {"lo", "biang"};  // only flypy has iang after b
}

TEST_F(DoublePinyinOnTheEngine, EveryStandardSyllableHasAKeyPairThatDecodesBackToIt) {
    const std::set<std::string>& syllables = engine_->standardSyllables();
    // Guards the loop: with an empty or truncated syllable set the checks below would pass without
    // testing much.
    ASSERT_GT(syllables.size(), 400u);
    for (const PinyinInputScheme layout : kLayouts) {
        SCOPED_TRACE(std::string(rawValue(layout)));
        const DoublePinyinEncoder encoder(layout);
        std::set<std::string> gaps;
        for (const std::string& syllable : syllables) {
            // These syllables have no vowel and are left out altogether, so they do not count as
            // gaps either.
            if (syllable == "m" || syllable == "n" || syllable == "ng") continue;
            const std::optional<std::string> pair = encoder.pairFor(syllable);
            if (!pair) {
                gaps.insert(syllable);
                continue;
            }
            // The way back goes through the decoder that is under test, so a pair the encoder
            // finds must also be read as the same syllable.
            EXPECT_EQ(DoublePinyinDecoder::decode(*pair, layout), syllable) << *pair;
        }
        // Compared as whole sets: a syllable newly out of reach fails the test, and so does an
        // expected gap that can suddenly be typed.
        EXPECT_EQ(gaps, expectedGaps(layout));
    }
}

TEST_F(DoublePinyinOnTheEngine, CommonWordsComeFirst) {
    // The same word needs different keys: hao is h and c in flypy, but h and k in the other two
    // layouts.
    EXPECT_EQ(texts(PinyinInputScheme::flypy, "nihc").front(), "你好");
    EXPECT_EQ(texts(PinyinInputScheme::natural, "nihk").front(), "你好");
    EXPECT_EQ(texts(PinyinInputScheme::microsoft, "nihk").front(), "你好");
    // v stands for zh and s for ong, so vs is zhong, and go is guo.
    EXPECT_EQ(texts(PinyinInputScheme::flypy, "vsgo").front(), "中国");
}

TEST_F(DoublePinyinOnTheEngine, LveAndNveCanBeTypedInEveryLayout) {
    for (const PinyinInputScheme layout : kLayouts) {
        // In all three layouts t after l or n gives üe. The words are searched for anywhere among
        // the nine candidates, since the test is about reaching them and not about their rank.
        const std::vector<std::string> lve = texts(layout, "lt");
        const std::vector<std::string> nve = texts(layout, "nt");
        EXPECT_NE(std::find(lve.begin(), lve.end(), "略"), lve.end()) << rawValue(layout);
        EXPECT_NE(std::find(nve.begin(), nve.end(), "虐"), nve.end()) << rawValue(layout);
    }
}

}  // namespace
}  // namespace orvane::ime::testing
