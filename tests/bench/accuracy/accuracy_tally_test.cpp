// Metric arithmetic, error pairs and the protocol run over a scripted decoder.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "bench/accuracy/accuracy_run.h"
#include "bench/accuracy/accuracy_tally.h"

namespace orvane::tools {
namespace {

using engine::MacOSPinyinCandidate;
using engine::MacOSPinyinSnapshot;
using Coverage = AccuracyTally::SentenceCoverage;

}  // namespace

// GoogleTest finds these printers by argument-dependent lookup, which does not see into an unnamed
// namespace. That is why the unnamed namespace is closed above and opened again below.
void PrintTo(const ErrorPair& pair, std::ostream* out) { *out << pair.expected << "→" << pair.got << "×" << pair.count; }
void PrintTo(const TypingFigures& t, std::ostream* out) {
    *out << t.typing << " " << t.segments << "/" << t.top1 << "/" << t.top5 << "/" << t.noWholeRun;
}

namespace {

// The second argument is how many letters of the input the text accounts for; a candidate covers
// the whole run only when it equals the run's length.
MacOSPinyinCandidate candidate(std::string text, int consumed) {
    MacOSPinyinCandidate c;
    c.text = std::move(text);
    c.consumed = consumed;
    return c;
}

TEST(AccuracyTally, OnlyCandidatesCoveringEveryLetterCount) {
    MacOSPinyinSnapshot snapshot;
    snapshot.candidates = {candidate("你", 2), candidate("你好", 5), candidate("拟好", 5), candidate("你号", 5)};
    // The limit counts the texts that are kept, not the candidates looked at. 你 covers two of the
    // five letters and is dropped first, so a limit of 2 still gives two texts.
    EXPECT_EQ(wholeRunTexts(snapshot, 5, 2), (std::vector<std::string>{"你好", "拟好"}));
    EXPECT_EQ(wholeRunTexts(snapshot, 5, 5), (std::vector<std::string>{"你好", "拟好", "你号"}));
    EXPECT_TRUE(wholeRunTexts(snapshot, 6, 5).empty());
}

// Each segment is written as typed letters, expected text and the decoder's ranked texts for the
// whole run. The figures are then worked out by hand from these rows.
TEST(AccuracyTally, SegmentCharacterAndSentenceFigures) {
    AccuracyTally tally;
    // Sentence 1, all right at top-1.
    tally.addSentence({{"nihao", "你好", {"你好", "拟好"}}, {"zaijian", "再见", {"再见"}}}, Coverage::whole);
    // Sentence 2: top-3 only (one character right), then nothing covers the run.
    tally.addSentence({{"tade", "他的", {"她的", "塔的", "他的"}}, {"xxx", "嘻嘻嘻", {}}}, Coverage::whole);
    // Sentence 3: expected only at rank 6 (outside top-5), and a length mismatch.
    tally.addSentence({{"shi", "是", {"时", "使", "事", "市", "式", "是"}}, {"nvren", "女人", {"女"}}}, Coverage::whole);
    // Partially typed sentence: its segment counts, the sentence does not.
    tally.addSentence({{"nihao", "你好", {"你好"}}}, Coverage::partial);

    const AccuracyFigures f = tally.figures();
    EXPECT_EQ(f.segments, 7u);
    EXPECT_EQ(f.distinctInputs, 6u);  // nihao twice
    EXPECT_EQ(f.top1, 3u);            // 你好, 再见, 你好
    EXPECT_EQ(f.distinctTop1, 2u);    // nihao's second segment is not counted again
    EXPECT_EQ(f.top5, 4u);            // + 他的 at rank 3
    // One term per segment, in the order added, 14 in all. The terms below are the characters that
    // the first-ranked text gets right, 8 in all, so a correct text at a lower rank earns only
    // what the first one shares with it.
    EXPECT_EQ(f.characters, 2u + 2 + 2 + 3 + 1 + 2 + 2);
    EXPECT_EQ(f.charactersRight, 2u + 2 + 1 + 0 + 0 + 1 + 2);  // 他的 vs 她的: 的; 女人 vs 女: 女
    EXPECT_EQ(f.sentences, 3u);
    // Only sentence 1 has both segments right at rank 1. The last one is right too, but it was
    // only partly typed and stays out of both sentence counts.
    EXPECT_EQ(f.sentencesRight, 1u);
    EXPECT_DOUBLE_EQ(AccuracyFigures::rate(f.top1, f.segments), 3.0 / 7.0);
    // A zero denominator must give 0, not the NaN of a floating-point division.
    EXPECT_EQ(AccuracyFigures::rate(0, 0), 0.0);
}

TEST(AccuracyTally, FiguresPerWayOfTypingAndRunsNothingConverted) {
    AccuracyTally tally;
    tally.addSentence({{"nihap", "你好", {"你好"}, "substitution"},
                       {"zajian", "再见", {"杂件", "再见"}, "deletion"},
                       {"xxx", "嘻嘻嘻", {}, "deletion"},
                       {"tade", "他的", {"他的"}}},  // typed as written: in no group
                      Coverage::whole);

    EXPECT_EQ(tally.figures().noWholeRun, 1u);
    // The numbers are segments, top-1, top-5 and runs with no whole candidate. For deletion, 再见 at
    // rank 2 counts in the top-5 only, and xxx has no candidate at all. Groups come in name order,
    // not in the order added.
    const std::vector<TypingFigures> expected{{"deletion", 2, 0, 1, 1}, {"substitution", 1, 1, 1, 0}};
    EXPECT_EQ(tally.byTyping(), expected);
}

// Texts of equal length are compared character by character, and neighbouring differences join
// into one pair: 乐队 against 约对 is one, while the matching 的 in 他的书 splits its errors in two. When
// the lengths differ, as with 女人 against 女, the whole texts form the pair. A correct segment adds
// none.
TEST(AccuracyTally, ErrorPairsAreRunsOfDifferingCharactersMostFrequentFirst) {
    AccuracyTally tally;
    tally.addSentence({{"womendeyuedui", "我们的乐队", {"我们的约对"}}}, Coverage::whole);
    tally.addSentence({{"tadeshu", "他的书", {"她的树"}}}, Coverage::whole);  // two separate runs
    tally.addSentence({{"tazoule", "他走了", {"她走了"}}}, Coverage::whole);
    tally.addSentence({{"xxx", "嘻嘻嘻", {}}}, Coverage::whole);
    tally.addSentence({{"nvren", "女人", {"女"}}}, Coverage::whole);
    tally.addSentence({{"nihao", "你好", {"你好"}}}, Coverage::whole);

    const std::vector<ErrorPair> expected{
        {"他", "她", 2}, {"乐队", "约对", 1}, {"书", "树", 1}, {"嘻嘻嘻", "", 1}, {"女人", "女", 1}};  // UTF-8 byte order
    EXPECT_EQ(tally.mostFrequentErrors(20), expected);
    // The cut comes after sorting, so a limit of 1 keeps the pair seen in two sentences.
    EXPECT_EQ(tally.mostFrequentErrors(1), (std::vector<ErrorPair>{{"他", "她", 2}}));
}

// Answers from a table and counts the calls per input.
struct ScriptedDecoder {
    // Keyed by typed letters. An input without an entry gets a snapshot with no candidates, which
    // counts as a run that nothing covers.
    std::map<std::string, std::vector<MacOSPinyinCandidate>> answers;
    std::map<std::string, int> calls;
    // One entry per call, in call order, so a test can see both the limit passed and the number of
    // calls.
    std::vector<int> limits;

    DecodeFunction function() {
        // The function captures this object by pointer, so the object must stay alive and in place
        // while a run uses it. The calls are then recorded where the test reads them.
        return [this](const std::string& input, int limit) {
            ++calls[input];
            limits.push_back(limit);
            MacOSPinyinSnapshot snapshot;
            snapshot.input = input;
            if (auto found = answers.find(input); found != answers.end()) snapshot.candidates = found->second;
            return snapshot;
        };
    }
};

TEST(AccuracyRun, DecodesEachDistinctInputOnceAndScoresEverySegment) {
    ScriptedDecoder decoder;
    decoder.answers["nihao"] = {candidate("你", 2), candidate("你好", 5)};
    decoder.answers["zaijian"] = {candidate("在间", 7), candidate("再见", 7)};
    // The third sentence has three characters but two syllables. It counts as read and misaligned,
    // and adds nothing to the segments, the characters or the errors.
    const std::vector<EvalSentence> sample{{"你好，再见。", "ni hao ， zai jian 。", 1},
                                           {"你好！", "ni hao ！", 2},
                                           {"你好吗。", "ni hao 。", 3}};  // misaligned
    AccuracyRunOptions options;
    options.decodeLimit = 42;
    const AccuracyRun run = runAccuracy(sample, decoder.function(), options);

    // nihao occurs in two sentences but is decoded once, and its answer is scored for both.
    EXPECT_EQ(decoder.calls, (std::map<std::string, int>{{"nihao", 1}, {"zaijian", 1}}));
    EXPECT_EQ(decoder.limits, (std::vector<int>{42, 42}));
    EXPECT_EQ(run.sentences, 3u);
    EXPECT_EQ(run.misaligned, 1u);
    const auto f = run.tally.figures();
    EXPECT_EQ(f.segments, 3u);
    // 你 covers only two letters and is passed over, so 你好 ranks first both times. 再见 is second to
    // 在间, which leaves two of three right.
    EXPECT_EQ(f.top1, 2u);
    EXPECT_EQ(f.top5, 3u);
    EXPECT_EQ(f.sentences, 2u);
    EXPECT_EQ(f.sentencesRight, 1u);

    std::ostringstream report;
    writeAccuracyReport(report, run, 5);
    // The text is compared exactly, tabs and blank lines included. Rates have three decimals, so 2
    // / 3 prints as 0.667. Plain typing forms no groups, so the report has no table by typing.
    EXPECT_EQ(report.str(),
              "sentences 3 (1 misaligned, left out), segments 3 (2 distinct inputs), characters 6\n\n"
              "measure\tvalue\t(count)\n"
              "segment top-1\t0.667\t(2 / 3)\n"
              "segment top-5\t1.000\t(3 / 3)\n"
              "distinct-input top-1\t0.500\t(1 / 2)\n"
              "character\t0.667\t(4 / 6)\n"
              "sentence\t0.500\t(1 / 2)\n"
              "\nmost frequent errors\ncount\texpected\tgot\n"
              "1\t再见\t在间\n");
}

TEST(AccuracyRun, VariantsTypeSegmentsDifferentlyAndInitialsSkipShortAndLongRuns) {
    ScriptedDecoder decoder;
    const std::vector<EvalSentence> sample{{"好，我们走吧。", "hao ， wo men zou ba 。", 1}};

    AccuracyRunOptions typo;
    typo.variant = TypingVariant::oneTypo;
    const auto typoRun = runAccuracy(sample, decoder.function(), typo);
    EXPECT_EQ(typoRun.tally.figures().segments, 2u);
    EXPECT_EQ(typoRun.tally.figures().sentences, 1u);
    for (const auto& [input, count] : decoder.calls) {
        // The letters sent must differ from the correct spelling, or no slip was made.
        EXPECT_TRUE(input != "hao" && input != "womenzouba") << input;
        // The slip must leave the first letter of the run in place.
        EXPECT_TRUE(input.starts_with("h") || input.starts_with("w")) << input;
    }
    // Which kind of slip each run gets is not fixed here, so the test adds up the groups: two runs
    // with one slip each must give 2, however they are spread.
    std::size_t slips = 0;
    for (const TypingFigures& typing : typoRun.tally.byTyping()) {
        EXPECT_TRUE(typing.typing == "deletion" || typing.typing == "insertion" || typing.typing == "substitution" ||
                    typing.typing == "transposition")
            << typing.typing;
        slips += typing.segments;
        EXPECT_EQ(typing.noWholeRun, typing.segments);  // the decoder answers nothing
    }
    EXPECT_EQ(slips, 2u);
    std::ostringstream typoReport;
    writeAccuracyReport(typoReport, typoRun, 0);
    EXPECT_NE(typoReport.str().find("\nby typing\tsegments\ttop-1\ttop-5\tnone whole\n"), std::string::npos);

    // The same decoder serves both runs, so the calls of the first have to go before the second is
    // counted.
    decoder.calls.clear();
    AccuracyRunOptions initials;
    initials.variant = TypingVariant::someInitials;
    const auto initialsRun = runAccuracy(sample, decoder.function(), initials);
    // 好 has one syllable: not typed, so the sentence is only partly covered.
    EXPECT_EQ(initialsRun.tally.figures().segments, 1u);
    EXPECT_EQ(initialsRun.tally.figures().sentences, 0u);
    ASSERT_EQ(decoder.calls.size(), 1u);
    // At least one syllable must have lost letters, which makes the input shorter than the ten of
    // the full spelling.
    EXPECT_LT(decoder.calls.begin()->first.size(), std::string("womenzouba").size());
    EXPECT_EQ(initialsRun.tally.byTyping(), (std::vector<TypingFigures>{{"4 syllables", 1, 0, 0, 1}}));

    // The same seed types the same way; the typing does not depend on the run.
    ScriptedDecoder again;
    // Only the recorded inputs matter here, so the result is dropped.
    runAccuracy(sample, again.function(), initials);
    EXPECT_EQ(again.calls, decoder.calls);
}

TEST(AccuracyRun, TypedItemsAreOneInputEachGroupedByTagAndTypedAsIntendedOnRequest) {
    ScriptedDecoder decoder;
    decoder.answers["wolfzhang"] = {candidate("我来付账", 9)};
    decoder.answers["wlfz"] = {candidate("我", 1), candidate("为了付账", 4), candidate("我来付账", 4)};
    decoder.answers["wolaifuzhang"] = {candidate("我来付账", 12)};
    // Each item holds the typed letters, expected text, id, tag, intended letters and line number.
    // Two items share wlfz under different ids, so they need one decode but count as two segments.
    const std::vector<TypedItem> items{
        {"wolfzhang", "我来付账", "tb1.0", "FIIF", "wolaifuzhang", 1},
        {"wlfz", "我来付账", "tb1.0", "IIII", "wolaifuzhang", 2},
        {"wlfz", "我来付账", "tb2.0", "IIII", "wolaifuzhang", 3},
        {"wmen", "我们", "tb3.1", "deletion:1:o", "women", 4},
    };
    const auto run = runItemAccuracy(items, decoder.function(), ItemTyping::asTyped, 7);
    EXPECT_EQ(decoder.calls, (std::map<std::string, int>{{"wlfz", 1}, {"wmen", 1}, {"wolfzhang", 1}}));
    EXPECT_EQ(decoder.limits, (std::vector<int>{7, 7, 7}));
    const auto f = run.tally.figures();
    EXPECT_EQ(run.sentences, 4u);
    EXPECT_EQ(f.segments, 4u);
    EXPECT_EQ(f.distinctInputs, 3u);
    // wolfzhang is right at rank 1. For wlfz, 我 covers one letter and is dropped, which leaves the
    // expected text second for both items; wmen has no answer. That gives 1 in the top-1 and 3 in
    // the top-5.
    EXPECT_EQ(f.top1, 1u);
    EXPECT_EQ(f.top5, 3u);
    EXPECT_EQ(run.tally.byTyping(), (std::vector<TypingFigures>{{"4 syllables, 2 initials", 1, 1, 1, 0},
                                                                 {"4 syllables, all initials", 2, 0, 2, 0},
                                                                 {"deletion", 1, 0, 0, 1}}));

    decoder.calls.clear();
    const auto intended = runItemAccuracy(items, decoder.function(), ItemTyping::asIntended, 7);
    EXPECT_EQ(decoder.calls, (std::map<std::string, int>{{"wolaifuzhang", 1}, {"women", 1}}));
    // The three items meant as wolaifuzhang are now right at rank 1, and women has no scripted
    // answer.
    EXPECT_EQ(intended.tally.figures().top1, 3u);
}

}  // namespace
}  // namespace orvane::tools
