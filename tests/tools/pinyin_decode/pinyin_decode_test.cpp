// pinyin-decode's option parsing, output format, keystroke timing and
// failure exit, with a scripted decoder in place of the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>

#include "base/virtual_clock.h"
#include "tests/support/test_environment.h"
#include "tests/tools/pinyin_decode/program_run.h"
#include "tools/pinyin_decode/candidate_lines.h"
#include "tools/pinyin_decode/decode_command.h"
#include "tools/pinyin_decode/decode_command_options.h"
#include "tools/pinyin_decode/latency_table.h"

namespace orvane::tools {
namespace {

using engine::MacOSPinyinCandidate;
using engine::MacOSPinyinSnapshot;
using Kind = MacOSPinyinCandidate::Kind;
using base::Microseconds;
using TolerantStages = engine::MacOSPinyinDecoder::Options::TolerantStages;

// Sets just the fields the output lines are made of and leaves the others at their defaults.
MacOSPinyinCandidate candidate(std::string text, Kind kind, double score, int consumed) {
    MacOSPinyinCandidate c;
    c.text = std::move(text);
    c.kind = kind;
    c.score = score;
    c.consumed = consumed;
    return c;
}

// Answers from a table, remembers every call and, when a clock is given,
// takes 100 µs per character of input.
class ScriptedDecoder {
public:
    // Without a clock, decoding takes no time, which suits tests that do not look at the latency
    // table.
    explicit ScriptedDecoder(base::VirtualClock* clock = nullptr) : clock_(clock) {}

    // An input missing from this table is answered with no candidates.
    std::map<std::string, std::vector<MacOSPinyinCandidate>> answers;
    std::vector<std::pair<std::string, int>> calls;

    // The returned function points back to this object, so the decoder must outlive it and stay
    // where it is. Calls made through it are recorded in the calls list.
    DecodeFunction function() {
        return [this](const std::string& input, int limit) {
            calls.emplace_back(input, limit);
            // Time passes inside the call, so whoever reads the same clock before and after sees
            // the exact cost: "nih" takes 300 µs.
            if (clock_) clock_->advanceBy(Microseconds(100 * static_cast<int>(input.size())));
            MacOSPinyinSnapshot snapshot;
            snapshot.input = input;
            if (auto found = answers.find(input); found != answers.end()) snapshot.candidates = found->second;
            // Cuts the answer to the requested limit, so a table entry may hold more candidates
            // than a test asks for.
            if (static_cast<int>(snapshot.candidates.size()) > limit) snapshot.candidates.resize(limit);
            return snapshot;
        };
    }

private:
    // Not owned, and null when no time should pass.
    base::VirtualClock* clock_;
};

// --- options -----------------------------------------------------------------

struct OptionCase {
    std::vector<std::string> arguments;
    int top;
    DecodeMode mode;
    std::string resources;
    TolerantStages tolerantStages = TolerantStages::on;  // as the input method decodes
};

// Values may follow an option as the next argument or after an equals sign. "/built" is the folder
// used when no --resources is given, and when both tolerant-stages switches appear, the later one
// wins.
TEST(PinyinDecodeOptions, AcceptedCommandLines) {
    const std::vector<OptionCase> cases{
        {{}, 9, DecodeMode::wholeInputs, "/built"},
        {{"--top", "5"}, 5, DecodeMode::wholeInputs, "/built"},
        {{"--top=90", "--keystrokes"}, 90, DecodeMode::keystrokes, "/built"},
        {{"--resources", "/elsewhere", "--top", "1"}, 1, DecodeMode::wholeInputs, "/elsewhere"},
        {{"--keystrokes", "--resources=rel/dir"}, 9, DecodeMode::keystrokes, "rel/dir"},
        {{"--no-tolerant-stages"}, 9, DecodeMode::wholeInputs, "/built", TolerantStages::off},
        {{"--tolerant-stages"}, 9, DecodeMode::wholeInputs, "/built", TolerantStages::on},
        {{"--no-tolerant-stages", "--tolerant-stages"}, 9, DecodeMode::wholeInputs, "/built", TolerantStages::on},
        {{"--tolerant-stages", "--no-tolerant-stages"}, 9, DecodeMode::wholeInputs, "/built", TolerantStages::off},
    };
    for (const auto& c : cases) {
        const auto parsed = parseDecodeCommandOptions(c.arguments, "/built");
        // This must stop the test on failure, since std::get below would throw if the result held
        // another alternative.
        ASSERT_TRUE(std::holds_alternative<DecodeCommandOptions>(parsed)) << ::testing::PrintToString(c.arguments);
        const auto& options = std::get<DecodeCommandOptions>(parsed);
        EXPECT_EQ(options.top, c.top);
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.resources, c.resources);
        EXPECT_EQ(options.tolerantStages, c.tolerantStages) << ::testing::PrintToString(c.arguments);
    }
}

// A number has to be used up whole, so "5x" is refused and not read as 5. Option names must match
// in full: "--topping" is not taken for "--top". A missing value for --top is reported as an empty
// one.
TEST(PinyinDecodeOptions, RejectedCommandLinesSayWhy) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--top", "0"}, "--top needs a whole number of at least 1, not \"0\""},
        {{"--top", "-3"}, "--top needs a whole number of at least 1, not \"-3\""},
        {{"--top", "5x"}, "--top needs a whole number of at least 1, not \"5x\""},
        {{"--top"}, "--top needs a whole number of at least 1, not \"\""},
        {{"--resources"}, "--resources needs a folder"},
        {{"--resources="}, "--resources needs a folder"},
        {{"--topping", "1"}, "unknown argument \"--topping\""},
        {{"--no-tolerant"}, "unknown argument \"--no-tolerant\""},
        {{"nihao"}, "unknown argument \"nihao\""},
    };
    for (const auto& [arguments, message] : cases) {
        const auto parsed = parseDecodeCommandOptions(arguments, "/built");
        ASSERT_TRUE(std::holds_alternative<DecodeUsageError>(parsed)) << ::testing::PrintToString(arguments);
        EXPECT_EQ(std::get<DecodeUsageError>(parsed).message, message);
    }
    // A help request wins even when valid options come before it.
    EXPECT_TRUE(std::holds_alternative<UsageRequest>(parseDecodeCommandOptions({"--top", "3", "--help"}, "/b")));
}

// --- output format -------------------------------------------------------------

TEST(PinyinDecodeOutput, KindNamesFollowTheRawValues) {
    // The position in this list is the raw value, so 0 is "user" and 12 is "raw". Inserting or
    // reordering kinds shifts the names and fails here.
    const std::vector<std::string> names{"user",    "exact",           "pronunciation",           "sentence",
                                         "sentenceCorrection", "mixed", "mixedCorrection", "mixedSentenceCorrection",
                                         "initials", "completion",     "correction",              "partial",
                                         "raw"};
    for (int raw = 0; raw <= 12; ++raw) {
        EXPECT_EQ(kindName(*MacOSPinyinCandidate::kindFromRawValue(raw)), names[raw]) << raw;
    }
}

TEST(PinyinDecodeOutput, OneTabSeparatedLinePerCandidateUpToTopThenAnEmptyLine) {
    MacOSPinyinSnapshot snapshot;
    snapshot.candidates = {candidate("你好", Kind::exact, 6.24419, 5), candidate("你", Kind::partial, -0.5, 2),
                           candidate("拟好", Kind::sentence, -21.00005, 5)};
    std::ostringstream out;
    writeCandidateLines(out, "ni'hao", snapshot, 2);
    EXPECT_EQ(out.str(),
              "ni'hao\t1\t你好\texact\t6.2442\t5\n"
              "ni'hao\t2\t你\tpartial\t-0.5000\t2\n"
              "\n");

    std::ostringstream empty;
    // An input without candidates still writes its blank line, so a reader can match blocks to
    // inputs by counting blank lines.
    writeCandidateLines(empty, "vvv", MacOSPinyinSnapshot{}, 9);
    EXPECT_EQ(empty.str(), "\n");
}

TEST(PinyinDecodeOutput, ScoresThatAreNotFiniteStayReadable) {
    EXPECT_EQ(formatScore(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(formatScore(-std::numeric_limits<double>::infinity()), "-inf");
    // A large score is written out in full, without an exponent.
    EXPECT_EQ(formatScore(-1000000.25), "-1000000.2500");
    EXPECT_EQ(formatScore(0), "0.0000");
}

// --- whole-input mode ------------------------------------------------------------

TEST(PinyinDecodeCommand, DecodesEachLineOnceAskingForTopCandidates) {
    ScriptedDecoder decoder;
    decoder.answers["nihao"] = {candidate("你好", Kind::exact, 6.5, 5), candidate("拟好", Kind::exact, 1, 5)};
    decoder.answers["zg"] = {candidate("中国", Kind::initials, 3, 2)};
    // The first line ends in a carriage return, which must not reach the decoder, and the second
    // is empty.
    std::istringstream in("nihao\r\n\nzg\n");
    std::ostringstream out, err;
    base::VirtualClock clock;
    runDecodeCommand(in, out, err, decoder.function(), clock, DecodeCommandOptions{"/r", 1, DecodeMode::wholeInputs});

    // The empty line is decoded like any other, so input lines and output blocks stay in step. The
    // 1 in each call is the top option passed on as the limit.
    const std::vector<std::pair<std::string, int>> expectedCalls{{"nihao", 1}, {"", 1}, {"zg", 1}};
    EXPECT_EQ(decoder.calls, expectedCalls);
    // 拟好 is missing because the limit of 1 cut the answer for "nihao" to its first candidate.
    EXPECT_EQ(out.str(),
              "nihao\t1\t你好\texact\t6.5000\t5\n\n"
              "\n"
              "zg\t1\t中国\tinitials\t3.0000\t2\n\n");
    EXPECT_EQ(err.str(), "");
}

// --- keystroke mode --------------------------------------------------------------

TEST(PinyinDecodeCommand, TypedPrefixesEndOnCharacterBoundaries) {
    EXPECT_EQ(typedPrefixes("ni'h"), (std::vector<std::string>{"n", "ni", "ni'", "ni'h"}));
    EXPECT_EQ(typedPrefixes("xi′an"), (std::vector<std::string>{"x", "xi", "xi′", "xi′a", "xi′an"}));
    EXPECT_TRUE(typedPrefixes("").empty());
}

TEST(PinyinDecodeCommand, KeystrokesDecodeEveryPrefixAndReportTimesPerPrefixLength) {
    // The decoder and the command share this clock, so the reported times are exactly those the
    // decoder adds.
    base::VirtualClock clock;
    ScriptedDecoder decoder(&clock);
    decoder.answers["nih"] = {candidate("你好", Kind::completion, 2, 3)};
    std::istringstream in("nih\nni\n");
    std::ostringstream out, err;
    runDecodeCommand(in, out, err, decoder.function(), clock, DecodeCommandOptions{"/r", 9, DecodeMode::keystrokes});

    // The prefixes of a line are decoded shortest first, and the second line starts again from "n"
    // although it was decoded before.
    const std::vector<std::pair<std::string, int>> expectedCalls{{"n", 9}, {"ni", 9}, {"nih", 9}, {"n", 9}, {"ni", 9}};
    EXPECT_EQ(decoder.calls, expectedCalls);
    // Only the whole lines' candidates are printed.
    EXPECT_EQ(out.str(), "nih\t1\t你好\tcompletion\t2.0000\t3\n\n\n");
    // Samples are grouped by prefix length across lines: length 1 has two samples of 100 µs, shown
    // as 0.100 ms, while length 3 has one, from "nih".
    EXPECT_EQ(err.str(),
              "prefix length\tdecodes\tmedian ms\tp99 ms\n"
              "1\t2\t0.100\t0.100\n"
              "2\t2\t0.200\t0.200\n"
              "3\t1\t0.300\t0.300\n");
}

// The percentile is a real sample, never a value between two: the one at rank ceil(p / 100 * n) in
// sorted order, counted from 1. For {5, 1, 3} at 50 the rank is ceil(1.5) = 2, which gives 3. With
// no samples the result is zero.
TEST(LatencyTable, NearestRankPercentiles) {
    const auto us = [](std::initializer_list<int> values) {
        std::vector<Microseconds> samples;
        for (int v : values) samples.emplace_back(v);
        return samples;
    };
    EXPECT_EQ(nearestRankPercentile(us({4, 1, 3, 2}), 50), Microseconds(2));
    EXPECT_EQ(nearestRankPercentile(us({5, 1, 3}), 50), Microseconds(3));
    EXPECT_EQ(nearestRankPercentile(us({7}), 99), Microseconds(7));
    EXPECT_EQ(nearestRankPercentile(us({}), 50), Microseconds(0));
    std::vector<Microseconds> hundred;
    // Filled from 100 down to 1, so the right answer depends on sorting. At 99 the rank is exactly
    // 99.
    for (int i = 100; i >= 1; --i) hundred.emplace_back(i);
    EXPECT_EQ(nearestRankPercentile(hundred, 99), Microseconds(99));
    EXPECT_EQ(nearestRankPercentile(hundred, 50), Microseconds(50));
    hundred.emplace_back(1000);  // 101 samples: rank ceil(99.99) = 100
    // The single slow sample of 1000 sits at rank 101, so the 99th percentile does not show it.
    EXPECT_EQ(nearestRankPercentile(hundred, 99), Microseconds(100));
}

// --- the program -----------------------------------------------------------------

TEST(PinyinDecodeProgram, FailedPreparationExitsWithTheEngineMessage) {
    // The folder exists but is empty, so preparation fails on reading the version file. Input is
    // supplied, yet nothing may be printed to standard output.
    const auto empty = testing::testHome() / "no-resources";
    std::filesystem::create_directories(empty);
    const auto run = testing::runProgram(ORVANE_PINYIN_DECODE_PROGRAM, {"--resources", empty.string()}, "nihao\n",
                                         testing::testHome() / "run");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("Orvane pinyin initialization failed: cannot read " + empty.string() +
                                    "/wanxiang_full_lexicon.version"))
        << run.err;
}

TEST(PinyinDecodeProgram, BadArgumentsExitWithUsage) {
    const auto run = testing::runProgram(ORVANE_PINYIN_DECODE_PROGRAM, {"--top", "0"}, "", testing::testHome() / "run");
    // Bad arguments exit with 2 and failed preparation with 1, so a calling script can tell them
    // apart. The reason comes first, then the usage text.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.starts_with("pinyin-decode: --top needs a whole number")) << run.err;
    EXPECT_NE(run.err.find("usage: pinyin-decode"), std::string::npos);
}

}  // namespace
}  // namespace orvane::tools
