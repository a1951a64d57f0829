// The three layouts as tables: raw keys to units and spelling.
#include "macos/DizadUzazar/schemes/double_pinyin_decoder.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvane::ime {
namespace {

struct LayoutRow {
    std::string raw;
    std::vector<SyllableUnit> units;
    std::string spelling;
    std::optional<int> singleAt = std::nullopt;
};

// Checks every row in `scheme`; with singleAt, only the units are compared
// (decode never moves a lone key).
void expectRows(PinyinInputScheme scheme, const std::vector<LayoutRow>& rows) {
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(std::string(rawValue(scheme)) + " " + row.raw +
                     (row.singleAt ? " singleAt " + std::to_string(*row.singleAt) : ""));
        EXPECT_EQ(DoublePinyinDecoder::parts(row.raw, scheme, row.singleAt), row.units);
        if (!row.singleAt) {
            EXPECT_EQ(DoublePinyinDecoder::decode(row.raw, scheme), row.spelling);
        }
    }
}

// Rows every layout decodes alike: separators, zero-initial keys, lone keys,
// case and characters outside the tables.
std::vector<LayoutRow> sharedRows() {
    return {
        {"", {}, ""},
        {"''\u2032", {}, ""},
        {"ni", {{"ni", 2, true}}, "ni"},
        {"NI", {{"ni", 2, true}}, "ni"},  // upper-case keys act as lower case
        {"aa", {{"a", 2, true}}, "a"},
        {"ee", {{"e", 2, true}}, "e"},
        {"er", {{"er", 2, true}}, "er"},
        {"ai", {{"ai", 2, true}}, "ai"},
        {"ou", {{"ou", 2, true}}, "ou"},
        {"jv", {{"ju", 2, true}}, "ju"},  // ü after j, q, x, y is written u
        {"yv", {{"yu", 2, true}}, "yu"},
        {"n", {{"n", 1, false}}, "n"},
        {"v", {{"zh", 1, false}}, "zh"},  // a lone key stands for its initial
        {";", {{"", 1, false}}, ""},
        {"ni;", {{"ni", 2, true}, {"", 3, false}}, "ni'"},
        {"n'ihu", {{"n", 1, false}, {"chang", 4, true}, {"u", 5, false}}, ""},  // overridden per layout below
        {"n1", {{"n1", 2, true}}, "n1"},  // digits pass through as finals
        {"12", {{"12", 2, true}}, "12"},  // and as initials
        {"ni'", {{"ni", 2, true}}, "ni"},
    };
}

TEST(DoublePinyinDecoderTest, Flypy) {
    std::vector<LayoutRow> rows = sharedRows();
    rows[15] = {"n'ihk", {{"n", 1, false}, {"chang", 4, true}, {"k", 5, false}}, "n'chang'k"};
    const std::vector<LayoutRow> flypy = {
        {"nihk", {{"ni", 2, true}, {"huai", 4, true}}, "ni'huai"},
        {"vsgl", {{"zhong", 2, true}, {"guang", 4, true}}, "zhong'guang"},
        {"ni'hk", {{"ni", 2, true}, {"huai", 5, true}}, "ni'huai"},
        {"ni\u2032hk", {{"ni", 2, true}, {"huai", 5, true}}, "ni'huai"},
        {"nihco", {{"ni", 2, true}, {"hao", 4, true}, {"o", 5, false}}, "ni'hao'o"},
        {"nihco", {{"n", 1, false}, {"chang", 3, true}, {"cuo", 5, true}}, "", 0},
        {"nihco", {{"ni", 2, true}, {"h", 3, false}, {"cuo", 5, true}}, "", 2},
        {"ah", {{"ang", 2, true}}, "ang"},
        {"lv", {{"lv", 2, true}}, "lv"},
        {"nt", {{"nve", 2, true}}, "nve"},
        {"lt", {{"lve", 2, true}}, "lve"},
        {"jt", {{"jue", 2, true}}, "jue"},
        {"bl", {{"biang", 2, true}}, "biang"},
        {"dl", {{"duang", 2, true}}, "duang"},
        {"nl", {{"niang", 2, true}}, "niang"},
        {"gk", {{"guai", 2, true}}, "guai"},
        {"bk", {{"bing", 2, true}}, "bing"},
        {"xs", {{"xiong", 2, true}}, "xiong"},
        {"ks", {{"kong", 2, true}}, "kong"},
        {"uv", {{"shui", 2, true}}, "shui"},
        {"gx", {{"gua", 2, true}}, "gua"},
        {"jx", {{"jia", 2, true}}, "jia"},
        {"bo", {{"bo", 2, true}}, "bo"},
        {"lo", {{"luo", 2, true}}, "luo"},
        {"ob", {{"in", 2, true}}, "in"},  // a zero-initial key before another final
    };
    rows.insert(rows.end(), flypy.begin(), flypy.end());
    expectRows(PinyinInputScheme::flypy, rows);
}

TEST(DoublePinyinDecoderTest, Natural) {
    std::vector<LayoutRow> rows = sharedRows();
    rows[15] = {"n'ihk", {{"n", 1, false}, {"chang", 4, true}, {"k", 5, false}}, "n'chang'k"};
    const std::vector<LayoutRow> natural = {
        {"nihk", {{"ni", 2, true}, {"hao", 4, true}}, "ni'hao"},
        {"vsgo", {{"zhong", 2, true}, {"guo", 4, true}}, "zhong'guo"},
        {"ni'hk", {{"ni", 2, true}, {"hao", 5, true}}, "ni'hao"},
        {"nihco", {{"ni", 2, true}, {"hiao", 4, true}, {"o", 5, false}}, "ni'hiao'o"},
        {"ah", {{"ang", 2, true}}, "ang"},
        {"lv", {{"lv", 2, true}}, "lv"},
        {"nt", {{"nve", 2, true}}, "nve"},  // the table's "ue", spelled as the engine spells nüe
        {"lt", {{"lve", 2, true}}, "lve"},
        {"jt", {{"jue", 2, true}}, "jue"},
        {"yt", {{"yue", 2, true}}, "yue"},
        {"xd", {{"xiang", 2, true}}, "xiang"},
        {"gd", {{"guang", 2, true}}, "guang"},
        {"gw", {{"gua", 2, true}}, "gua"},
        {"jw", {{"jia", 2, true}}, "jia"},
        {"gy", {{"guai", 2, true}}, "guai"},
        {"by", {{"bing", 2, true}}, "bing"},
        {"or", {{"uan", 2, true}}, "uan"},
        {"hr", {{"huan", 2, true}}, "huan"},
        {"x;", {{"x;", 2, true}}, "x;"},  // ";" is no final here
    };
    rows.insert(rows.end(), natural.begin(), natural.end());
    expectRows(PinyinInputScheme::natural, rows);
}

TEST(DoublePinyinDecoderTest, Microsoft) {
    std::vector<LayoutRow> rows = sharedRows();
    rows[15] = {"n'ihk", {{"n", 1, false}, {"chang", 4, true}, {"k", 5, false}}, "n'chang'k"};
    const std::vector<LayoutRow> microsoft = {
        {"nihk", {{"ni", 2, true}, {"hao", 4, true}}, "ni'hao"},
        {"or", {{"er", 2, true}}, "er"},      // r after the empty initial
        {"hr", {{"huan", 2, true}}, "huan"},  // r after an initial: natural's uan
        {"x;", {{"xing", 2, true}}, "xing"},
        {"ly", {{"lv", 2, true}}, "lv"},
        {"gy", {{"guai", 2, true}}, "guai"},
        {"uv", {{"shui", 2, true}}, "shui"},
        {"jv", {{"jue", 2, true}}, "jue"},  // v after j is ue in this layout
        {"lv", {{"lve", 2, true}}, "lve"},
        {"nv", {{"nve", 2, true}}, "nve"},
        {"nt", {{"nve", 2, true}}, "nve"},
        {"jt", {{"jue", 2, true}}, "jue"},
        {"ah", {{"ang", 2, true}}, "ang"},
    };
    // v after j in this layout is ue, not the shared ü row.
    for (LayoutRow& row : rows) {
        if (row.raw == "jv") row = {"jv", {{"jue", 2, true}}, "jue"};
        if (row.raw == "yv") row = {"yv", {{"yue", 2, true}}, "yue"};
    }
    rows.insert(rows.end(), microsoft.begin(), microsoft.end());
    expectRows(PinyinInputScheme::microsoft, rows);
}

TEST(DoublePinyinDecoderTest, ALoneKeyIsMovedOnlyWhereAUnitStarts) {
    // singleAt inside a pair has no effect: the pair stands, the rest pairs as before.
    EXPECT_EQ(DoublePinyinDecoder::parts("nihco", PinyinInputScheme::flypy, 1),
              DoublePinyinDecoder::parts("nihco", PinyinInputScheme::flypy, std::nullopt));
    // A key before a separator stands alone even with keys after the separator.
    EXPECT_EQ(DoublePinyinDecoder::parts("n'i", PinyinInputScheme::flypy),
              (std::vector<SyllableUnit>{{"n", 1, false}, {"ch", 3, false}}));
}

TEST(DoublePinyinDecoderTest, FullPinyinPairsTakeTheSecondKeyAsTheFinal) {
    EXPECT_EQ(DoublePinyinDecoder::decodePair("n", "i", PinyinInputScheme::fullPinyin), "ni");
    EXPECT_EQ(DoublePinyinDecoder::decodePair("v", "a", PinyinInputScheme::fullPinyin), "zha");
    EXPECT_EQ(DoublePinyinDecoder::decodePair("a", "n", PinyinInputScheme::fullPinyin), "an");
}

}  // namespace
}  // namespace orvane::ime
