// Mixed matching, alternate pronunciations, error-tolerant spans, corrections
// and sentence recovery on a fixture lexicon.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/lookup/typing_corrections.h"
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::engine {
namespace {

using testing::EngineTestFixture;
using testing::FixtureResources;
using testing::FixtureRow;
using Kind = MacOSPinyinCandidate::Kind;

std::vector<FixtureRow> toleranceRows() {
    std::vector<FixtureRow> rows = testing::standardRows();
    const std::vector<FixtureRow> extra = {
        {"zhan", {"zhan"}, "占", 200},
        {"zha", {"zha"}, "扎", 100},
        {"xing", {"xing"}, "行", 300},  // 行 reads hang and xing
        {"xing", {"xing"}, "星", 400},
    };
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
}

class ToleranceTest : public EngineTestFixture {
public:
    void SetUp() override {
        EngineTestFixture::SetUp();
        resources = FixtureResources::write(root / "Resources", toleranceRows());
        engine = makeEngine(withTolerantStages());
        ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    }

    std::unique_ptr<MacOSPinyinDecoder> engine;
};

template <typename Match>
const Match* findText(const std::vector<Match>& matches, const std::string& text) {
    const auto found = std::find_if(matches.begin(), matches.end(), [&](const Match& m) {
        if constexpr (std::is_same_v<Match, Entry>) return m.text == text;
        else if constexpr (std::is_same_v<Match, ReadingMatch>) return m.entry.text == text;
        else return m.text == text;
    });
    return found == matches.end() ? nullptr : &*found;
}

MixedMatcher::Options mixedOptions(MixedCorrection correction, MixedCoverage coverage = MixedCoverage::wholeInput) {
    return {8, coverage, correction};
}

TEST_F(ToleranceTest, MixedMatchesReadAbbreviatedSyllables) {
    const auto matches = engine->mixedMatches("zhongg", {}, mixedOptions(MixedCorrection::off), neverCancelled);
    const ReadingMatch* zhongguo = findText(matches, "中国");
    ASSERT_NE(zhongguo, nullptr);
    EXPECT_EQ(zhongguo->consumed, 6);
    EXPECT_EQ(zhongguo->mixedCorrections, 0);
    EXPECT_EQ(zhongguo->mixedPenalty, 0);
    EXPECT_FALSE(zhongguo->isCorrection);
    // A typed separator between zhong and g changes nothing; one inside zhong does.
    EXPECT_NE(findText(engine->mixedMatches("zhongg", {5}, mixedOptions(MixedCorrection::off), neverCancelled), "中国"),
              nullptr);
    EXPECT_EQ(findText(engine->mixedMatches("zhongg", {3}, mixedOptions(MixedCorrection::off), neverCancelled), "中国"),
              nullptr);
}

TEST_F(ToleranceTest, AFullSyllableTheReadingExtendsCostsTwoAndNeedsCorrections) {
    // zhan + g for 张哥 (zhang ge): zhan is a syllable of its own.
    const auto corrected = engine->mixedMatches("zhang", {}, mixedOptions(MixedCorrection::oneSyllable), neverCancelled);
    const ReadingMatch* zhangge = findText(corrected, "张哥");
    ASSERT_NE(zhangge, nullptr);
    EXPECT_EQ(zhangge->mixedCorrections, 1);
    EXPECT_DOUBLE_EQ(zhangge->mixedPenalty, 0 + 1 * 0.5 + 1.5);
    EXPECT_EQ(findText(engine->mixedMatches("zhang", {}, mixedOptions(MixedCorrection::off), neverCancelled), "张哥"),
              nullptr);
}

// "zhangxianrenzhongguo" splits into more one-syllable corrections than the
// budget of twelve looks up: the twelfth is zhang for zhong in
// zha'n'g'xian'ren'zhong'guo, the thirteenth would be a for an in
// zha'n'g'xi'an'ren'zhong'guo.
class VariantBudgetTest : public EngineTestFixture {
public:
    void SetUp() override {
        EngineTestFixture::SetUp();
        std::vector<FixtureRow> rows = toleranceRows();
        rows.push_back({"zhanigexianrenzhangguo", {"zha", "ni", "ge", "xian", "ren", "zhang", "guo"}, "扎泥哥先人张国", 50});
        rows.push_back({"zhanigexiarenzhongguo", {"zha", "ni", "ge", "xi", "a", "ren", "zhong", "guo"}, "扎泥哥西啊人中国", 50});
        resources = FixtureResources::write(root / "Resources", rows);
        engine = makeEngine(withTolerantStages());
        ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    }

    std::unique_ptr<MacOSPinyinDecoder> engine;
};

TEST_F(VariantBudgetTest, TheTwelfthCorrectedVariantIsLookedUpAndTheThirteenthIsNot) {
    const auto matches =
        engine->mixedMatches("zhangxianrenzhongguo", {}, mixedOptions(MixedCorrection::oneSyllable), neverCancelled);
    const ReadingMatch* twelfth = findText(matches, "扎泥哥先人张国");
    ASSERT_NE(twelfth, nullptr);
    EXPECT_EQ(twelfth->mixedCorrections, 1);
    EXPECT_EQ(findText(matches, "扎泥哥西啊人中国"), nullptr);
}

// zhan + g: rows whose first syllable is zhan are plain, those whose first
// syllable is zhang only extend the typed syllable and are corrected. Each
// class stops at the limit on its own, in row order (heaviest first): the
// plain rows come first and fill their class before any corrected row.
class ClassLimitTest : public EngineTestFixture {
public:
    void SetUp() override {
        EngineTestFixture::SetUp();
        std::vector<FixtureRow> rows = toleranceRows();
        const std::vector<FixtureRow> zg = {
            {"zhangou", {"zhan", "gou"}, "占狗", 600},     {"zhangong", {"zhan", "gong"}, "战功", 550},
            {"zhangui", {"zhan", "gui"}, "展柜", 500},     {"zhanggui", {"zhang", "gui"}, "掌柜", 450},
            {"zhanggong", {"zhang", "gong"}, "长工", 400},
        };
        rows.insert(rows.end(), zg.begin(), zg.end());
        resources = FixtureResources::write(root / "Resources", rows);
        engine = makeEngine(withTolerantStages());
        ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    }

    std::unique_ptr<MacOSPinyinDecoder> engine;
};

TEST_F(ClassLimitTest, EachCorrectionClassStopsAtTheLimitOnItsOwn) {
    const auto matches = engine->mixedMatches("zhang", {}, {2, MixedCoverage::wholeInput, MixedCorrection::oneSyllable},
                                              neverCancelled);
    std::map<std::string, int> found;  // word -> corrected syllables
    for (const ReadingMatch& match : matches) {
        if (match.entry.syllables.size() == 2 && match.entry.syllables.back().front() == 'g') {
            found[match.entry.text] = match.mixedCorrections;
        }
    }
    // 展柜 finds the plain class full; 张哥 (zhang ge, weight 10) comes after
    // both classes are full.
    EXPECT_EQ(found, (std::map<std::string, int>{{"占狗", 0}, {"战功", 0}, {"掌柜", 1}, {"长工", 1}}));
}

TEST_F(ToleranceTest, MixedMatchingBoundsItsInput) {
    EXPECT_TRUE(engine->mixedMatches("z", {}, mixedOptions(MixedCorrection::off), neverCancelled).empty());
    const std::string longInput = "zhongg" + std::string(19, 'a');  // 25 letters
    EXPECT_TRUE(engine->mixedMatches(longInput, {}, mixedOptions(MixedCorrection::off), neverCancelled).empty());
    // With prefix coverage it is cut to 24 and the front still matches.
    EXPECT_NE(findText(engine->mixedMatches(longInput, {}, mixedOptions(MixedCorrection::off, MixedCoverage::prefix),
                                            neverCancelled),
                       "中国"),
              nullptr);
    EXPECT_TRUE(engine->mixedMatches("zhongg", {}, mixedOptions(MixedCorrection::off), [] { return true; }).empty());
}

TEST_F(ToleranceTest, AlternatePronunciationsFindThePolyphoneUnderItsOtherReading) {
    // 行 is typed xing; 银行 reads yin hang.
    const auto found = engine->alternatePronunciations("yinxing", {}, neverCancelled);
    const Entry* bank = findText(found, "银行");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->pinyin, "yinhang");
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const Entry& e) { return e.text == "银行"; }), 1);
    // A separator that splits no syllable end of the split rejects it.
    EXPECT_TRUE(engine->alternatePronunciations("yinxing", {2}, neverCancelled).empty());
    EXPECT_TRUE(engine->alternatePronunciations("yin", {}, neverCancelled).empty()) << "fewer than 4 letters";
    EXPECT_TRUE(engine->alternatePronunciations("yinxing", {}, [] { return true; }).empty());
    // hangxing and xinghang are no readings: their lookups answer with lists
    // nothing else holds, which must live while they are read.
    EXPECT_TRUE(engine->alternatePronunciations("xingxing", {}, neverCancelled).empty());
}

TEST_F(ToleranceTest, CorrectedSpansTable) {
    struct Case {
        const char* name;
        const char* input;
        std::set<int> boundaries;
        const char* word;  // expected, or nullptr for "not 银行/西安/你好..." below
        const char* absent;
        int consumed;
    };
    const Case cases[] = {
        {"swap", "nihoa", {}, "你好", nullptr, 5},
        {"swap inside a syllable beside a separator", "ni'hoa", {2}, "你好", nullptr, 5},
        {"swap allowed without a separator", "xain", {}, "西安", nullptr, 4},
        {"no swap across a separator", "xa'in", {2}, nullptr, "西安", 0},
        {"insertion at a separator starts the next syllable", "yin'ang", {3}, "银行", nullptr, 6},
        {"deletion", "zhonggguo", {}, "中国", nullptr, 9},
        {"front span of a longer input", "nihoazhongguo", {}, "你好", nullptr, 5},
        {"weight below 100 is left out", "zhagnge", {}, nullptr, "张哥", 0},
        {"two letters are too few", "nh", {}, nullptr, "你好", 0},
    };
    for (const Case& c : cases) {
        std::string typed;
        for (const char* p = c.input; *p; ++p) {
            if (*p != '\'') typed += *p;
        }
        const auto matches = engine->correctedSpans(typed, c.boundaries, neverCancelled);
        for (const ReadingMatch& m : matches) {
            EXPECT_TRUE(m.isCorrection) << c.name;
            EXPECT_GE(m.entry.syllables.size(), 2u) << c.name;
            EXPECT_GE(m.entry.weight, 100) << c.name;
            EXPECT_GE(m.consumed, 3) << c.name;
            EXPECT_LE(m.consumed, 12) << c.name;
        }
        // The same word may come from several spans (niho + a also reads nihao).
        if (c.word != nullptr) {
            EXPECT_TRUE(std::any_of(matches.begin(), matches.end(), [&](const ReadingMatch& m) {
                return m.entry.text == c.word && m.consumed == c.consumed;
            })) << c.name;
        }
        if (c.absent != nullptr) {
            EXPECT_EQ(findText(matches, c.absent), nullptr) << c.name;
        }
    }
}

TEST_F(ToleranceTest, CorrectedSpansAreCachedUntilLearningClearsThem) {
    EXPECT_EQ(engine->correctionSpanCacheSize(), 0u);
    const auto first = engine->correctedSpans("nihoa", {}, neverCancelled);
    EXPECT_EQ(engine->correctionSpanCacheSize(), 1u);
    // Letters beyond 12 share the key of their first 12.
    engine->correctedSpans("nihoazhongguo", {}, neverCancelled);
    engine->correctedSpans("nihoazhongguoren", {}, neverCancelled);
    EXPECT_EQ(engine->correctionSpanCacheSize(), 2u);
    // A cancelled call stores nothing.
    EXPECT_TRUE(engine->correctedSpans("xain", {}, [] { return true; }).empty());
    EXPECT_EQ(engine->correctionSpanCacheSize(), 2u);
    engine->clearCorrectionSpanCache();
    EXPECT_EQ(engine->correctionSpanCacheSize(), 0u);
    EXPECT_EQ(engine->correctedSpans("nihoa", {}, neverCancelled).size(), first.size());
}

// One input's span lengths are merged from lists that a store of a later
// length may drop from the cache: the answer must not depend on that.
TEST_F(ToleranceTest, CorrectedSpansSurviveTheCacheEmptyingWhileTheyAreMerged) {
    const VocabularyWeights weights;
    const EntryMap none;
    const LearnedCounts learned;
    const SelectionHistory history;
    const LookupSources sources{engine->lexiconDatabase(), engine->initialsIndex(), weights, none, none, none,
                                learned, history};
    const std::string input = "nihoazhongguo";  // spans of 3 to 12 letters
    CorrectionSpanCache freshCache;
    const std::vector<ReadingMatch> expected = TypingCorrections(sources, freshCache).correctedSpans(input, {}, neverCancelled);
    ASSERT_NE(findText(expected, "你好"), nullptr);

    // The shorter lengths are held; the level is one short of full, so the
    // second length stored empties it before the merge reads them.
    CorrectionSpanCache crowded;
    const TypingCorrections corrections(sources, crowded);
    corrections.correctedSpans(input.substr(0, 8), {}, neverCancelled);
    for (int i = 0; crowded.spanCount() < CorrectionSpanCache::kSpanCapacity - 1; ++i) {
        crowded.storeSpan("filler" + std::to_string(i), std::make_shared<const std::vector<ReadingMatch>>());
    }
    const std::vector<ReadingMatch> actual = corrections.correctedSpans(input, {}, neverCancelled);
    EXPECT_LT(crowded.spanCount(), 8u);  // emptied midway
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].entry, expected[i].entry) << i;
        EXPECT_EQ(actual[i].consumed, expected[i].consumed) << i;
    }
}

// Ten readings nihao of weights 100 to 109 beside the fixture's 你好.
class CrowdedCorrectionTest : public ToleranceTest {
public:
    void SetUp() override {
        EngineTestFixture::SetUp();
        std::vector<FixtureRow> rows = toleranceRows();
        for (int i = 0; i < 10; ++i) rows.push_back({"nihao", {"ni", "hao"}, "词" + std::to_string(i), 100 + i});
        resources = FixtureResources::write(root / "Resources", rows);
        engine = makeEngine();
        ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    }
};

TEST_F(CrowdedCorrectionTest, AtMostEightMatchesPerConsumedLengthHeaviestFirst) {
    const auto matches = engine->correctedSpans("nihoa", {}, neverCancelled);
    std::map<int, std::vector<const ReadingMatch*>> byConsumed;
    for (const ReadingMatch& m : matches) byConsumed[m.consumed].push_back(&m);
    ASSERT_EQ(byConsumed[5].size(), 8u);  // 11 words read nihao
    EXPECT_EQ(byConsumed[5].front()->entry.text, "你好");
    EXPECT_EQ(byConsumed[5].back()->entry.text, "词3");  // 词0 to 词2 are the lightest and go
    // niho + a also reads nihao: the same words again, under consumed 4.
    EXPECT_EQ(byConsumed[4].size(), 8u);
    for (std::size_t i = 1; i < matches.size(); ++i) {
        EXPECT_GE(matches[i - 1].entry.weight, matches[i].entry.weight);
    }
}

TEST_F(ToleranceTest, WholeInputCorrections) {
    EXPECT_NE(findText(engine->corrections("nihoa", 10, neverCancelled), "你好"), nullptr);
    EXPECT_NE(findText(engine->corrections("zhognguo", 10, neverCancelled), "中国"), nullptr);
    // Never the input's own reading.
    for (const Entry& e : engine->corrections("nihao", 50, neverCancelled)) EXPECT_NE(e.pinyin, "nihao");
    EXPECT_TRUE(engine->corrections("zhongguorena", 50, neverCancelled).size() <= 50);
    EXPECT_TRUE(engine->corrections("zhongguorenaa", 50, neverCancelled).empty()) << "13 letters";
    EXPECT_EQ(engine->corrections("nihoa", 1, neverCancelled).size(), 1u);
    EXPECT_TRUE(engine->corrections("nihoa", 10, [] { return true; }).empty());
}

TEST_F(ToleranceTest, DecodeOffersCorrectionsAndMixedMatches) {
    struct Case {
        const char* input;
        const char* text;
        Kind kind;
    };
    const Case cases[] = {
        {"nihoa", "你好", Kind::correction},
        {"zhognguo", "中国", Kind::correction},
        {"zhongg", "中国", Kind::mixed},
        {"yinxing", "银行", Kind::pronunciation},
    };
    auto byDefault = makeEngine();
    auto plain = makeEngine(withoutTolerantStages());
    ASSERT_TRUE(byDefault->prepare()) << byDefault->failureReason().value_or("");
    ASSERT_TRUE(plain->prepare()) << plain->failureReason().value_or("");
    const auto offers = [&](const MacOSPinyinDecoder& decoder, const Case& c) {
        const auto snapshot = decoder.decode(c.input, "", 20, {}, {}, neverCancelled);
        return std::any_of(snapshot.candidates.begin(), snapshot.candidates.end(),
                           [&](const auto& cand) { return cand.text == c.text && cand.kind == c.kind; });
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(offers(*engine, c)) << c.input;
        EXPECT_TRUE(offers(*byDefault, c)) << c.input;
        // An engine built without the tolerant stages leaves them out.
        EXPECT_FALSE(offers(*plain, c)) << c.input;
    }
}

using Options = RecoverySearch::Options;

std::vector<MacOSPinyinCandidate> ofKind(const std::vector<MacOSPinyinCandidate>& all, Kind kind) {
    std::vector<MacOSPinyinCandidate> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept), [&](const auto& c) { return c.kind == kind; });
    return kept;
}

TEST_F(ToleranceTest, RecoverySkipsOneDoubledKeyUnlessASeparatorIsThere) {
    const auto doubled = engine->recover("nii", {}, "", {}, neverCancelled);
    const auto sentences = ofKind(doubled, Kind::sentence);
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_EQ(sentences.front().text, "你");
    EXPECT_EQ(sentences.front().consumed, 3);
    EXPECT_EQ(sentences.front().reading, (std::vector<std::string>{"ni"}));
    // The skip costs 8 on top of the one-syllable word score.
    EXPECT_DOUBLE_EQ(sentences.front().score, std::log1p(500.0) - engine->wordPenalty() - 8.0);

    EXPECT_TRUE(ofKind(engine->recover("nii", {2}, "", {}, neverCancelled), Kind::sentence).empty());
    // Front-of-input words come along; the unreadable i made corrected
    // one-letter paths, which never become sentences.
    EXPECT_FALSE(ofKind(doubled, Kind::partial).empty());
}

TEST_F(ToleranceTest, RecoveryBuildsSentencesAndCorrectedSentences) {
    const auto clean = engine->recover("nihaozhongguo", {}, "", {}, neverCancelled);
    ASSERT_FALSE(clean.empty());
    EXPECT_EQ(clean.front().kind, Kind::sentence);
    EXPECT_EQ(clean.front().text, "你好中国");

    Options corrections;
    corrections.results = Options::Results::onlyCorrections;
    corrections.spanCorrections = Options::SpanCorrections::on;
    const auto corrected = engine->recover("nihoazhongguo", {}, "", corrections, neverCancelled);
    EXPECT_TRUE(ofKind(corrected, Kind::sentence).empty());
    EXPECT_TRUE(ofKind(corrected, Kind::partial).empty());
    const auto fixed = ofKind(corrected, Kind::sentenceCorrection);
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed.front().text, "你好中国");
    EXPECT_EQ(fixed.front().consumed, 13);
    // Without span corrections the typo leaves no corrected sentence.
    EXPECT_TRUE(ofKind(engine->recover("nihoazhongguo", {}, "", {}, neverCancelled), Kind::sentenceCorrection).empty());
}

TEST_F(ToleranceTest, RecoveryStopsAtCancellation) {
    int calls = 0;
    const CancellationProbe late = [&] { return ++calls > 40; };
    EXPECT_TRUE(engine->recover("nihaozhongguo", {}, "", {}, late).empty());
    EXPECT_TRUE(engine->recover("nihaozhongguo", {}, "", {}, [] { return true; }).empty());
}

TEST_F(ToleranceTest, RecoveryOfAnEmptyInputIsOneEmptySentence) {
    const auto empty = engine->recover("", {}, "", {}, neverCancelled);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty.front().kind, Kind::sentence);
    EXPECT_EQ(empty.front().consumed, 0);
    Options corrections;
    corrections.results = Options::Results::onlyCorrections;
    EXPECT_TRUE(engine->recover("", {}, "", corrections, neverCancelled).empty());
}

// Each keystroke's search builds on the last one's; whatever was typed before
// (more letters, fewer, a separator, a doubled key, another context, other
// options, a cancelled search), the answer is a fresh search's.
TEST_F(ToleranceTest, RecoveryAsTypedAnswersAsAFreshSearch) {
    auto fresh = makeEngine(withTolerantStages());
    ASSERT_TRUE(fresh->prepare()) << fresh->failureReason().value_or("");
    Options corrections;
    corrections.results = Options::Results::onlyCorrections;
    corrections.spanCorrections = Options::SpanCorrections::on;
    Options mixed;
    mixed.mixedCorrection = MixedCorrection::oneSyllable;
    struct Step {
        std::string input;
        std::set<int> boundaries;
        std::string context;
        Options options;
    };
    std::vector<Step> steps;
    for (const Options& options : {Options{}, corrections, mixed}) {
        const std::string typed = "nihoazhongguorenn";
        for (std::size_t length = 1; length <= typed.size(); ++length) steps.push_back({typed.substr(0, length), {}, "", options});
    }
    const std::vector<Step> edits = {
        {"nihaozhongguo", {}, "", corrections},
        {"nihaozhonggu", {}, "", corrections},  // backspace
        {"nihaozhongguo", {}, "", Options{}},   // another kind of search in between
        {"nihaozhongguoo", {}, "", corrections},  // the last key doubled
        {"nihaozhongguoo", {}, "中", corrections},  // another context
        {"nihao", {}, "", Options{}},
        {"nihao", {5}, "", Options{}},  // a separator after the last letter
        {"nihaoz", {5}, "", Options{}},
        {"nihaozh", {2, 5}, "", Options{}},
        {"nii", {}, "", Options{}},
        {"nii", {2}, "", Options{}},
        {"xianxian", {}, "", mixed},
        {"xianxiang", {}, "", mixed},
    };
    steps.insert(steps.end(), edits.begin(), edits.end());

    for (const Step& step : steps) {
        fresh->clearLearning();  // drops what its last search left
        const auto expected = fresh->recover(step.input, step.boundaries, step.context, step.options, neverCancelled);
        EXPECT_EQ(engine->recover(step.input, step.boundaries, step.context, step.options, neverCancelled), expected)
            << step.input << " after " << step.context;
    }

    // A search cancelled half-way leaves nothing behind that the next one reads.
    for (int probes : {3, 8, 15}) {
        int calls = 0;
        const CancellationProbe late = [&] { return ++calls > probes; };
        EXPECT_TRUE(engine->recover("nihoazhongguor", {}, "", corrections, late).empty());
        fresh->clearLearning();
        EXPECT_EQ(engine->recover("nihoazhongguore", {}, "", corrections, neverCancelled),
                  fresh->recover("nihoazhongguore", {}, "", corrections, neverCancelled))
            << probes;
    }
}

}  // namespace
}  // namespace orvane::engine
