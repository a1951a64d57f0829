// The built-in pinyin candidate table and the automatic codes read from it.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/pinyin_candidate_table.h"
#include "app/services/store/local_store.h"

namespace orvane::app {
namespace {

// Checks the pinyin table in two ways, by walking every row and by looking up chosen spellings,
// and then the shortcut codes that LocalStore derives from it. This helper copies the candidates
// of one spelling into strings, in table order, so that they can be compared with a written list;
// a spelling without a row gives an empty list.
std::vector<std::string> texts(std::string_view spelling) {
    const auto found = pinyinCandidates(spelling);
    return {found.begin(), found.end()};
}

TEST(PinyinCandidateTable, ShapeOfEveryRow) {
    const auto table = pinyinCandidateTable();
    // An exact count, so adding or removing a row means changing this number too.
    ASSERT_EQ(table.size(), 12001u);
    std::set<std::string_view> keys;
    std::set<std::string_view> oneLetter;
    for (const PinyinCandidateRow& row : table) {
        SCOPED_TRACE(std::string(row.spelling));
        // insert reports false in `second` when the key was already there.
        EXPECT_TRUE(keys.insert(row.spelling).second) << "key twice";
        EXPECT_GE(row.spelling.size(), 1u);
        EXPECT_LE(row.spelling.size(), 19u);
        EXPECT_EQ(row.spelling.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string_view::npos);
        EXPECT_NE(row.spelling.front(), 'v');
        EXPECT_GE(row.texts.size(), 1u);
        EXPECT_LE(row.texts.size(), 8u);
        // The set is as large as the list only if no candidate occurs twice in the row.
        EXPECT_EQ(std::set<std::string_view>(row.texts.begin(), row.texts.end()).size(), row.texts.size());
        // Every key is found by lookup, with its own row.
        EXPECT_EQ(pinyinCandidates(row.spelling).data(), row.texts.data());
        if (row.spelling.size() == 1) oneLetter.insert(row.spelling);
    }
    // Just these four letters may stand alone as a key; "m", for one, has no row.
    EXPECT_EQ(oneLetter, (std::set<std::string_view>{"a", "e", "n", "o"}));
}

TEST(PinyinCandidateTable, OrderAndTellingRows) {
    const std::vector<std::string_view> head{"de", "le", "wo", "shi", "zai", "ni", "he", "you", "bu", "jiu",
                                             "ye", "dou", "yao", "ba", "hao", "yige", "ta", "shuo", "qu", "meiyou",
                                             "women", "keyi", "dao", "shenme", "mei", "shang", "dui", "hai", "na", "zhege"};
    const auto table = pinyinCandidateTable();
    // The rows are not in alphabetical order, and their positions are part of what is checked.
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(table[i].spelling, head[i]) << i;

    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts("de"), (Texts{"的", "得", "地", "德", "锝", "底", "徳", "悳"}));
    EXPECT_EQ(texts("n"), (Texts{"嗯", "唔"}));
    EXPECT_EQ(texts("lue"), (Texts{"略", "掠", "锊", "畧", "鋝"}));
    EXPECT_EQ(texts("zhongguo"), (Texts{"中国"}));
    EXPECT_EQ(texts("weishenme"), (Texts{"为什么"}));
    for (const char* absent : {"m", "shuan", "chua", "fiao", "cen", "den", "eng", "kei", "miu", "nou", "pie", "pou",
                               "tei", "hm", "zz", ""}) {
        EXPECT_TRUE(texts(absent).empty()) << absent;
    }
}

TEST(AutomaticPhraseShortcutCode, ReadsTheBuiltInTable) {
    // One letter for each character: 好 is hao and 的 is de, which gives "hd".
    EXPECT_EQ(LocalStore::automaticPhraseShortcutCode("好的"), "hd");
    // Latin letters are kept in lower case, the comma and the digit add nothing, and 点, 到, 中, 国
    // give d, d, z, g.
    EXPECT_EQ(LocalStore::automaticPhraseShortcutCode("OK，3点到中国"), "okddzg");
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += "是";
    // Thirty characters would give thirty letters, but a code stops at twenty.
    EXPECT_EQ(LocalStore::automaticPhraseShortcutCode(thirty), std::string(20, 's'));
}

}  // namespace
}  // namespace orvane::app
