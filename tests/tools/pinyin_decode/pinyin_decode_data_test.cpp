// pinyin-decode on the built resources: the inputs reviews try first.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/test_environment.h"
#include "tests/tools/pinyin_decode/program_run.h"

namespace orvane::testing {
namespace {

// One candidate line of the program's output. The fifth of its six fields, the score, is not kept.
struct PrintedCandidate {
    std::string input;
    int rank = 0;
    std::string text;
    std::string kind;
    int consumed = 0;
};

// Splits each line at its tabs and skips the blank lines that end each input's block. A line
// without exactly six fields fails the test but is then passed over, so the indexing below never
// runs past the end.
std::vector<PrintedCandidate> parseCandidateLines(const std::string& out) {
    std::vector<PrintedCandidate> candidates;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        EXPECT_EQ(fields.size(), 6u) << line;
        if (fields.size() != 6) continue;
        candidates.push_back({fields[0], std::stoi(fields[1]), fields[2], fields[3], std::stoi(fields[5])});
    }
    return candidates;
}

// One input, a text it must offer, and the lowest place that still passes.
struct ExpectedAnswer {
    std::string input;
    std::string text;
    int worstRank;  // 1: must come first; 9: somewhere on the first page
};

TEST(PinyinDecodeOnBuiltResources, CommonInputsGiveTheirWordsOnTheFirstPage) {
    const std::vector<ExpectedAnswer> table{
        {"nihao", "你好", 1},          {"zhongguo", "中国", 1},           {"woxianghuijia", "我想回家", 1},
        {"jintiantianqizhenhao", "今天天气真好", 1}, {"zg", "中国", 9}, {"xi'an", "西安", 9},
    };
    std::string input;
    // All inputs go to a single run, one per line, so the program starts only once for the whole
    // table.
    for (const auto& row : table) input += row.input + "\n";
    const auto run = runProgram(ORVANE_PINYIN_DECODE_PROGRAM, {}, input, testHome() / "run");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto candidates = parseCandidateLines(run.out);
    for (const auto& row : table) {
        // Rank 0 means the text was not found, and the first check below catches it. A text found
        // at rank 4 passes with a worst rank of 9 and fails with 1.
        int rank = 0;
        for (const auto& candidate : candidates) {
            if (candidate.input == row.input && candidate.text == row.text) {
                rank = candidate.rank;
                break;
            }
        }
        EXPECT_GE(rank, 1) << row.input << " does not offer " << row.text;
        EXPECT_LE(rank, row.worstRank) << row.input << " offers " << row.text << " only at rank " << rank;
    }
}

TEST(PinyinDecodeOnBuiltResources, KeystrokesTimeEveryPrefixLength) {
    const auto run = runProgram(ORVANE_PINYIN_DECODE_PROGRAM, {"--keystrokes", "--top", "3"}, "nihao\nwo\n",
                                testHome() / "run");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream table(run.err);
    std::string line;
    // The header is taken off first, so the loop below meets only rows of numbers.
    std::getline(table, line);
    EXPECT_EQ(line, "prefix length\tdecodes\tmedian ms\tp99 ms");
    std::vector<std::pair<int, int>> lengthsAndCounts;
    while (std::getline(table, line)) {
        std::istringstream cells(line);
        int length = 0, decodes = 0;
        // Only the first two columns are read, because the measured times differ from run to run.
        cells >> length >> decodes;
        lengthsAndCounts.emplace_back(length, decodes);
    }
    // "nihao" gives prefixes of length 1 to 5 and "wo" of length 1 and 2, so lengths 1 and 2 are
    // decoded twice and 3 to 5 once.
    EXPECT_EQ(lengthsAndCounts, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 1}}));
    const auto candidates = parseCandidateLines(run.out);
    ASSERT_FALSE(candidates.empty());
    // Candidates are printed only for whole lines, so the first one belongs to "nihao" and not to
    // its prefix "n".
    EXPECT_EQ(candidates.front().input, "nihao");
    EXPECT_EQ(candidates.front().text, "你好");
}

}  // namespace
}  // namespace orvane::testing
