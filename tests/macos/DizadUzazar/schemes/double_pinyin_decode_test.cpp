// The double-pinyin decode on a scripted engine: when other pairings are
// tried, when one is taken, and how the results are merged and trimmed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/schemes/input_scheme_bridge.h"
#include "tests/support/input_method/fake_pinyin_engine.h"

namespace orvane::ime {
namespace {

using testing::fakeCandidate;
using testing::FakePinyinEngine;
using Kind = engine::MacOSPinyinCandidate::Kind;
using Call = FakePinyinEngine::DecodeCall;

std::vector<std::string> textsOf(const engine::MacOSPinyinSnapshot& snapshot) {
    std::vector<std::string> texts;
    for (const auto& candidate : snapshot.candidates) texts.push_back(candidate.text);
    return texts;
}

// "nihco" in flypy decodes to ni'hao'o (a lone o at the end); its other
// pairings are n'chang'cuo (weight 150) and ni'h'cuo (weight 750, tried first).
class DoublePinyinDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.setSyllableWeights({{"ni", 700}, {"hao", 800}, {"chang", 100}, {"cuo", 50}, {"zhong", 900}});
        ASSERT_TRUE(engine.prepare());
        ASSERT_TRUE(engine.prepareSpelling(engine.syllableWeights()));
        engine.setCandidates("ni'hao'o", {fakeCandidate("你好哦", {"ni", "hao", "o"}, 6, Kind::sentence, -10),
                                          fakeCandidate("你好", {"ni", "hao"}, 5, Kind::partial, -11),
                                          fakeCandidate("你", {"ni"}, 2, Kind::partial, -12)});
        engine.setCandidates("n'chang'cuo", {});
    }

    // The pairing ni'h'cuo answering 你和错 for the whole input with `score`.
    void scriptAlternative(double score) {
        engine.setCandidates("ni'h'cuo", {fakeCandidate("你和错", {"ni", "he", "cuo"}, 6, Kind::sentence, score),
                                          fakeCandidate("你", {"ni"}, 2, Kind::partial, -13)});
    }

    engine::MacOSPinyinSnapshot decode(std::string_view raw, int limit = 90,
                                       const engine::CancellationProbe& cancelled = engine::neverCancelled) {
        return bridge.decode(PinyinInputScheme::flypy, raw, "", limit, {}, cancelled);
    }

    FakePinyinEngine engine;
    InputSchemeBridge bridge{engine};
};

TEST_F(DoublePinyinDecodeTest, OnlyOddCountsOfFiveTo48KeysWithoutASureCandidateTryOtherPairings) {
    scriptAlternative(-1);
    struct Case {
        const char* name;
        std::string raw;
    };
    const std::vector<Case> oneCall = {
        {"even", "nihc"},
        {"three keys", "nih"},
        {"49 characters", std::string(44, '\'') + "nihco"},
        {"an exact candidate", "nihcvso"},
    };
    for (const Case& c : oneCall) {
        FakePinyinEngine fresh;
        fresh.setSyllableWeights({{"ni", 700}, {"hao", 800}, {"chang", 100}, {"cuo", 50}});
        ASSERT_TRUE(fresh.prepare());
        fresh.setCandidates("ni'hao'zhong'o", {fakeCandidate("你好中哦", {"ni", "hao", "zhong", "o"}, 9, Kind::exact, -1)});
        InputSchemeBridge freshBridge{fresh};
        (void)freshBridge.decode(PinyinInputScheme::flypy, c.raw, "", 90, {}, engine::neverCancelled);
        EXPECT_EQ(fresh.decodeCalls().size(), 1u) << c.name;
    }
    // 48 characters with an odd key count still tries them.
    (void)decode(std::string(43, '\'') + "nihco");
    EXPECT_GT(engine.decodeCalls().size(), 1u);
}

TEST_F(DoublePinyinDecodeTest, APairingIsTakenOnlyWhenItBeatsThePrimaryByTheMargin) {
    scriptAlternative(-7.6);  // -10.1 after the margin: not better than -10
    engine::MacOSPinyinSnapshot kept = decode("nihco");
    EXPECT_EQ(textsOf(kept), (std::vector<std::string>{"你好哦", "你好", "你"}));
    EXPECT_EQ(kept.spelling, "ni\u2032hc\u2032o");

    scriptAlternative(-7.4);  // -9.9: better
    const engine::MacOSPinyinSnapshot taken = decode("nihco");
    // Its whole-input candidates first, then the primary's, then its shorter
    // ones (你 is already there for the same keys and goes).
    EXPECT_EQ(textsOf(taken), (std::vector<std::string>{"你和错", "你好哦", "你好", "你"}));
    EXPECT_EQ(taken.spelling, "ni\u2032h\u2032co");
    EXPECT_DOUBLE_EQ(taken.candidates[0].score, -9.9);
    EXPECT_EQ(taken.candidates[0].rawConsumed, 5);
    EXPECT_EQ(taken.candidates[3].rawConsumed, std::nullopt) << "the primary's 你 is the one kept";
    EXPECT_EQ(taken.lexiconVersion, "fake-lexicon");
    // Both pairings were asked for, the heavier first, with at most 36 candidates.
    const std::vector<Call> calls = engine.decodeCalls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4], (Call{"ni'h'cuo", "", 36}));
    EXPECT_EQ(calls[5], (Call{"n'chang'cuo", "", 36}));
}

TEST_F(DoublePinyinDecodeTest, AtMostTwoSentencesAndNeverMoreThanTheLimit) {
    scriptAlternative(-1);
    engine.setCandidates("ni'hao'o", {fakeCandidate("你好哦", {"ni", "hao", "o"}, 6, Kind::sentence, -10),
                                      fakeCandidate("你号哦", {"ni", "hao", "o"}, 6, Kind::sentenceCorrection, -10.5),
                                      fakeCandidate("拟好哦", {"ni", "hao", "o"}, 6, Kind::mixedSentenceCorrection, -11),
                                      fakeCandidate("你", {"ni"}, 2, Kind::partial, -12)});
    // 你和错 is a sentence too: with it, only 你好哦 of the primary's three is left.
    EXPECT_EQ(textsOf(decode("nihco")), (std::vector<std::string>{"你和错", "你好哦", "你"}));
    EXPECT_EQ(textsOf(decode("nihco", 2)), (std::vector<std::string>{"你和错", "你好哦"}));
}

TEST_F(DoublePinyinDecodeTest, ACancellationBeforeAPairingStopsTheEngineCalls) {
    scriptAlternative(-1);
    // Turns once the first pairing's decode began.
    (void)decode("nihco", 90, [&] { return engine.decodeCalls().size() >= 2; });
    const std::vector<Call> calls = engine.decodeCalls();
    ASSERT_EQ(calls.size(), 2u) << "the second pairing is never asked for";
    EXPECT_EQ(calls[1].input, "ni'h'cuo");
}

TEST_F(DoublePinyinDecodeTest, LearnedChoicesComeFirstUnderTheDecodedLetters) {
    scriptAlternative(-20);
    engine.recordSelection("你", "nihaoo", nullptr, engine::SelectionAction::choose, base::Instant{});
    EXPECT_EQ(textsOf(decode("nihco")).front(), "你");
}

TEST_F(DoublePinyinDecodeTest, OnlyCandidatesOnATypedSyllableBoundaryThatAgreeWithTheKeys) {
    engine.setCandidates("ni'hao", {fakeCandidate("你好", {"ni", "hao"}, 5, Kind::exact, -1),
                                    fakeCandidate("你哈", {"ni", "ha"}, 4, Kind::exact, -2),     // inside hao
                                    fakeCandidate("泥耗", {"ni", "hao"}, 5, Kind::exact, -3),
                                    fakeCandidate("你很", {"ni", "hen"}, 5, Kind::exact, -4),    // disagrees
                                    fakeCandidate("你号", {"nihao"}, 5, Kind::exact, -5),         // one syllable
                                    fakeCandidate("你好呀", {"ni", "hao"}, 5, Kind::user, -6)});  // the user's own
    EXPECT_EQ(textsOf(decode("nihc")), (std::vector<std::string>{"你好", "泥耗", "你好呀"}));
    // A lone key agrees with every syllable it begins.
    engine.setCandidates("ni'h", {fakeCandidate("你好", {"ni", "hao"}, 3, Kind::initials, -1),
                                  fakeCandidate("你看", {"ni", "kan"}, 3, Kind::initials, -2)});
    EXPECT_EQ(textsOf(decode("nih")), (std::vector<std::string>{"你好"}));
}

}  // namespace
}  // namespace orvane::ime
