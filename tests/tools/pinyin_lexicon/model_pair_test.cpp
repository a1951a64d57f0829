#include "tools/pinyin_lexicon/model_pair.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace orvane::tools {
namespace {

// A pair becomes a row spelt by its words' readings, weighing a share of its expected
// occurrences; a pair the rows spell already, one whose reading is unclear (行 is hang
// and xing alike), one ending in a one-character word and one with a word that is not
// Han add nothing; of two splits of the same text the likelier one weighs; the rows
// stay sorted.
TEST(ModelPair, AddsSpellablePairsAsSortedRows) {
    std::vector<LexiconRow> rows = {
        {"hang", "\4", "行", 5},           {"pudong", "\2\4", "浦东", 30},   {"ren", "\3", "人", 50},
        {"renmin", "\3\3", "人民", 60},     {"renminyinhang", "\3\3\3\4", "人民银行", 20},
        {"shanghai", "\5\3", "上海", 80},   {"shanghai", "\5\3", "伤害", 60}, {"xing", "\4", "行", 5},
        {"yige", "\2\2", "一个", 70},       {"yinhang", "\3\4", "银行", 40},  {"zhongguo", "\5\3", "中国", 90},
        {"zhongguorenmin", "\5\3\3\3", "中国人民", 10}};
    const std::vector<ModelPair> pairs = {
        {"上海", "浦东", -6.0}, {"中国", "人民银行", -6.5}, {"中国人民", "银行", -6.0}, {"一个", "人", -5.0},
        {"行", "人民", -5.0},   {"人民", "银行", -5.0},     {"上海", "A浦东", -5.0},    {"人民", "人民", -12.0},
    };
    EXPECT_EQ(addModelPairs(rows, pairs, 0.5, 20), 3u);

    using Row = std::tuple<std::string, std::string, std::int64_t>;
    const std::set<std::string> pairTexts = {"上海浦东", "中国人民银行", "一个人", "行人民", "上海A浦东", "人民人民"};
    std::map<std::string, Row> added;
    for (const LexiconRow& row : rows) {
        if (pairTexts.contains(row.word)) added[row.word] = {row.pinyin, row.syllableLengths, row.weight};
    }
    EXPECT_EQ(added, (std::map<std::string, Row>{
                         {"上海浦东", Row{"shanghaipudong", "\5\3\2\4", 25}},                 // 0.5 × 10^3 / 20
                         {"中国人民银行", Row{"zhongguorenminyinhang", "\5\3\3\3\3\4", 25}},  // not 10^2.5's 8
                         {"人民人民", Row{"renminrenmin", "\3\3\3\3", 1}},                    // at least 1
                     }));
    EXPECT_EQ(rows.size(), 15u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LT(std::tie(rows[i - 1].pinyin, rows[i - 1].word), std::tie(rows[i].pinyin, rows[i].word));
    }
    EXPECT_EQ(addModelPairs(rows, pairs, 0.5, 20), 0u);  // all spelt now
}

}  // namespace
}  // namespace orvane::tools
