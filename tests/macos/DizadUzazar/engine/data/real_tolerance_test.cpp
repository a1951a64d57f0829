// Tolerant decoding on the built lexicon and context models: abbreviations
// mixed with full syllables, typos and doubled keys.
#include <algorithm>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/lookup/typing_corrections.h"
#include "tests/macos/DizadUzazar/engine/data/built_engine_suite.h"

namespace orvane::engine {
namespace {

using Kind = MacOSPinyinCandidate::Kind;

// Checks decoding with the tolerant stages switched on, for abbreviated, mistyped and doubled
// letters. Most tests decode through the suite's shared engine and look at both the text and the
// kind of the candidates, since the kind tells which sort of match produced them. Others go
// beneath decode and call recovery, alternate pronunciations or span matching directly. Three
// tests compare two ways of getting an answer: with and without the tolerant stages, with and
// without the reading filter, and typed letter by letter against a fresh engine.
class RealToleranceTest : public testing::BuiltEngineSuite {
protected:
    // Shared by the suite's engine and the fresh engine in the keystroke test, so that those two
    // differ only in what they decoded before.
    static MacOSPinyinDecoder::Options tolerantOptions() {
        MacOSPinyinDecoder::Options options;
        options.tolerantStages = MacOSPinyinDecoder::Options::TolerantStages::on;
        return options;
    }

    static void SetUpTestSuite() { startEngine("real-tolerance", tolerantOptions()); }
    static void TearDownTestSuite() { stopEngine(); }
};

// Text and kind must match on the same candidate; the right text under a kind not in the list does
// not count.
bool holds(const MacOSPinyinSnapshot& snapshot, const std::string& text, std::initializer_list<Kind> kinds) {
    return std::any_of(snapshot.candidates.begin(), snapshot.candidates.end(), [&](const auto& c) {
        return c.text == text && std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end();
    });
}

struct Typed {
    const char* input;
    const char* text;
};

// Exactly typed words and sentences: the tolerant stages may add candidates
// but never displace the first one an engine without them gives.
TEST_F(RealToleranceTest, ExactInputsKeepTheirFirstCandidate) {
    ASSERT_TRUE(prepared_) << engine_->failureReason().value_or("");
    testing::RecordingLog log;
    // Built with default options on the suite's resources and HOME, so the options are what sets
    // it apart from the suite's engine.
    MacOSPinyinDecoder plain(built_->environment(), log);
    ASSERT_TRUE(plain.prepare());
    for (const Typed& typed : {Typed{"ma", "吗"}, Typed{"wo", "我"}, Typed{"shi", "是"}, Typed{"nihao", "你好"},
                               Typed{"women", "我们"}, Typed{"xiexie", "谢谢"}, Typed{"zhongguo", "中国"},
                               Typed{"nihaoma", "你好吗"}, Typed{"wozhidao", "我知道"},
                               Typed{"woxihuanni", "我喜欢你"}}) {
        const auto tolerant = decode(typed.input);
        const auto exact = plain.decode(typed.input, "", kPage, {}, {}, neverCancelled);
        ASSERT_FALSE(tolerant.candidates.empty()) << typed.input;
        ASSERT_FALSE(exact.candidates.empty()) << typed.input;
        // Pins the plain engine to the known word as well; otherwise the comparison below would
        // also pass if both engines gave the same wrong answer.
        EXPECT_EQ(exact.candidates.front().text, typed.text) << describe(exact);
        EXPECT_EQ(tolerant.candidates.front().text, exact.candidates.front().text) << describe(tolerant);
    }
}

TEST_F(RealToleranceTest, MixedFullAndAbbreviatedSyllables) {
    ASSERT_TRUE(prepared_) << engine_->failureReason().value_or("");
    for (const Typed& typed : {Typed{"zhangs", "张三"}, Typed{"beijingdx", "北京大学"}, Typed{"wmen", "我们"},
                               Typed{"smshihou", "什么时候"}}) {
        const auto snapshot = decode(typed.input);
        ASSERT_FALSE(snapshot.candidates.empty()) << typed.input;
        // The top candidate only has to be a mixed match. The expected text may stand lower on the
        // page, because an abbreviation such as zhangs fits several words.
        EXPECT_EQ(snapshot.candidates.front().kind, Kind::mixed) << describe(snapshot);
        EXPECT_TRUE(holds(snapshot, typed.text, {Kind::mixed})) << describe(snapshot);
    }
}

TEST_F(RealToleranceTest, OneTypoInAWord) {
    ASSERT_TRUE(prepared_);
    for (const Typed& typed : {Typed{"nihoa", "你好"}, Typed{"zhognguo", "中国"}}) {
        const auto snapshot = decode(typed.input);
        ASSERT_FALSE(snapshot.candidates.empty()) << typed.input;
        EXPECT_EQ(snapshot.candidates.front().text, typed.text) << describe(snapshot);
        EXPECT_EQ(snapshot.candidates.front().kind, Kind::correction) << describe(snapshot);
    }
}

TEST_F(RealToleranceTest, APolyphoneTypedUnderItsOtherReading) {
    ASSERT_TRUE(prepared_);
    // 行 reads xing and hang: yinxing also finds 银行 (yin hang).
    const auto found = engine_->alternatePronunciations("yinxing", {}, neverCancelled);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const Entry& e) { return e.text == "银行"; }));
    // Asks for 90 candidates instead of a page of nine, so the test does not depend on how high
    // the pronunciation match ranks.
    EXPECT_TRUE(holds(decode("yinxing", 90), "银行", {Kind::pronunciation}));
}

TEST_F(RealToleranceTest, LongSentencesWithOneTypoOrADoubledKey) {
    ASSERT_TRUE(prepared_);
    const Typed cases[] = {
        {"jintiantianqizhenhoa", "今天天气真好"},                 // hao -> hoa
        {"xiexienimendebnagzhu", "谢谢你们的帮助"},               // bang -> bnag
        {"jintiantianqizhenhoawomenchuquba", "今天天气真好我们出去吧"},
        {"xiexienimendebnagzhuwohengaoxing", "谢谢你们的帮助我很高兴"},
        {"tamenzaigongsigognzuolehenduonia", "他们在公司工作了很多年"},  // gong -> gogn, nian unfinished
        {"wohenxiangnii", "我很想你"},                           // ni typed nii
    };
    for (const Typed& typed : cases) {
        const auto snapshot = decode(typed.input);
        ASSERT_FALSE(snapshot.candidates.empty()) << typed.input;
        EXPECT_EQ(snapshot.candidates.front().text, typed.text) << describe(snapshot);
        // The check above looks at the text alone. This one also requires that the text was built
        // as a sentence, with or without a correction, and is not there only under some other
        // kind.
        EXPECT_TRUE(holds(snapshot, typed.text, {Kind::sentence, Kind::sentenceCorrection})) << describe(snapshot);
    }
}

TEST_F(RealToleranceTest, RecoveryKeepsItsCapsAndOrder) {
    ASSERT_TRUE(prepared_);
    using Options = RecoverySearch::Options;
    // The caps and the order have to hold whether or not mixed corrections are allowed, so the
    // same checks run under both settings.
    for (const MixedCorrection mixed : {MixedCorrection::off, MixedCorrection::oneSyllable}) {
        Options options;
        options.spanCorrections = Options::SpanCorrections::on;
        options.mixedCorrection = mixed;
        const auto found = engine_->recover("womenyiqiqukandianyingbahaobuhoa", {}, "", options, neverCancelled);
        const auto count = [&](Kind kind) {
            return std::count_if(found.begin(), found.end(), [&](const auto& c) { return c.kind == kind; });
        };
        EXPECT_LE(count(Kind::sentence), 1);
        EXPECT_LE(count(Kind::sentenceCorrection), 1);
        EXPECT_LE(count(Kind::mixedSentenceCorrection), 3);
        // The caps above would also hold for an empty result. The input ends in hoa for hao, so at
        // least one corrected sentence has to come back.
        EXPECT_GE(count(Kind::sentenceCorrection) + count(Kind::mixedSentenceCorrection), 1);
        // sentence, then the front words, then the corrected, then the mixed sentences.
        std::vector<int> ranks;
        for (const auto& c : found) {
            // Kinds become ranks that may repeat but never fall: 0, 1, 1, 2, 3 passes, while a
            // partial before the plain sentence gives 1, 0 and fails. Any kind not named here
            // ranks 3, along with the mixed sentences.
            ranks.push_back(c.kind == Kind::sentence ? 0 : c.kind == Kind::partial ? 1
                            : c.kind == Kind::sentenceCorrection ? 2 : 3);
        }
        EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));
        for (const auto& c : found) {
            if (c.kind != Kind::partial) {
                // The input has 32 letters, and a sentence must cover them all; only the front
                // words may stop earlier.
                EXPECT_EQ(c.consumed, 32);
            }
        }
    }
}

// The reading filter and the edit places it rules out only spare SQLite
// strings no row has.
TEST_F(RealToleranceTest, TheReadingFilterChangesNoSpanMatch) {
    ASSERT_TRUE(prepared_);
    const VocabularyWeights weights;
    const EntryMap none;
    const LearnedCounts learned;
    const SelectionHistory history;
    const LookupSources sources{engine_->lexiconDatabase(), engine_->initialsIndex(), weights, none, none, none,
                                learned, history};
    const auto filter = CorrectionReadings::load(*engine_->lexiconDatabase());
    ASSERT_TRUE(filter.has_value());
    // Each matcher gets its own cache. With a shared one, the second could be answered from spans
    // the first had stored, and the filter would go untested.
    CorrectionSpanCache plainCache;
    CorrectionSpanCache filteredCache;
    const TypingCorrections plain(sources, plainCache);
    const TypingCorrections filtered(sources, filteredCache, &*filter);
    const std::string text = "womenyiqiqukandianyingbahaobuhoaxiexienimendebnagzhu";
    std::size_t found = 0;
    // Starts at every third letter while at least three remain. The text has 52 letters, so y runs
    // from 0 to 48, which makes 17 starts and, with two boundary sets each, 34 comparisons.
    for (std::size_t y = 0; y + 3 <= text.size(); y += 3) {
        for (const std::set<int>& boundaries : {std::set<int>{}, std::set<int>{2, 5}}) {
            const auto expected = plain.correctedSpans(text.substr(y), boundaries, neverCancelled);
            const auto actual = filtered.correctedSpans(text.substr(y), boundaries, neverCancelled);
            // Has to be an ASSERT: the loop below indexes actual by the size of expected. Results
            // are compared place by place, so a different order fails too.
            ASSERT_EQ(actual.size(), expected.size()) << text.substr(y, 12);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(actual[i].entry, expected[i].entry);
                EXPECT_EQ(actual[i].consumed, expected[i].consumed);
            }
            found += expected.size();
        }
    }
    // Shows that the two matchers agreed on real matches and not merely on empty lists.
    EXPECT_GT(found, 50u);
}

// The memos that carry work from keystroke to keystroke must not change any
// answer: a session that typed its way to an input answers as a fresh engine.
TEST_F(RealToleranceTest, TypingKeystrokeByKeystrokeAnswersAsAFreshEngine) {
    ASSERT_TRUE(prepared_);
    for (const std::string input : {"jintiantianqizhenhoawomenchuquba", "tamenzaigongsigognzuolehenduonia"}) {
        // Stops one letter short, so the full input is first decoded by the call below, with
        // whatever the shorter inputs left in the engine.
        for (std::size_t length = 1; length < input.size(); ++length) decode(input.substr(0, length));
        const auto typed = decode(input, 20);
        testing::RecordingLog log;
        MacOSPinyinDecoder fresh(built_->environment(), log, tolerantOptions());
        ASSERT_TRUE(fresh.prepare());
        const auto cold = fresh.decode(input, "", 20, {}, {}, neverCancelled);
        // Compares the whole candidates in order, not just their texts. Both sides are decoded
        // with a limit of 20, so the lists are cut at the same length.
        EXPECT_EQ(typed.candidates, cold.candidates) << describe(typed) << "\n" << describe(cold);
    }
}

}  // namespace
}  // namespace orvane::engine
