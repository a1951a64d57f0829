// The built-in pinyin tables: every row against the tables' rules, the rows
// the product fixes, and the phrase tables against the readings their
// generator wrote beside them.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/pinyin_tables.h"

namespace orvane::app {
namespace {

using Texts = std::vector<std::string>;
using Keys = std::vector<std::string_view>;

// Copies the views into strings so that a lookup result can be compared directly with a literal
// list and printed when the two differ.
Texts asTexts(std::span<const std::string_view> found) { return {found.begin(), found.end()}; }

// Empty text is refused explicitly, since find_first_not_of finds nothing wrong in it.
bool isLowerAscii(std::string_view text) {
    return !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
}

// One set of rules per table, so a single loop can check tables of different size and origin. The
// key and text limits are inclusive, and key length is counted in bytes, which equals letters
// because keys must be lower-case ASCII.
struct MapRules {
    const char* name;
    std::span<const PinyinCandidateRow> (*table)();
    std::span<const std::string_view> (*lookup)(std::string_view);
    std::size_t size;
    std::size_t shortestKey;
    std::size_t longestKey;
    std::size_t mostTexts;
    // Set for tables keyed by pinyin, whose keys may not begin with v. A v further in is allowed,
    // as in "lv".
    bool pinyin;
    // Set where the rows must be in strictly ascending key order. The other tables have an order
    // of their own, which must not be sorted away.
    bool alphabetical;
};

// Gives the keypad table the same lookup signature as the others by scanning its rows. An unknown
// letter gives an empty span, as an absent key does elsewhere.
std::span<const std::string_view> t9Lookup(std::string_view letter) {
    const auto table = t9KeypadDigits();
    const auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return r.spelling == letter; });
    return row == table.end() ? std::span<const std::string_view>{} : row->texts;
}

// The numbers are row count, shortest key, longest key and most texts per row. Adding or removing
// rows in a table means changing its count here too.
const MapRules kMaps[] = {
    {"pinyinCandidateTable", pinyinCandidateTable, pinyinCandidates, 12001, 1, 19, 8, true, false},
    {"pinyinPrefixPhraseTable", pinyinPrefixPhraseTable, pinyinPrefixPhrases, 9000, 2, 10, 8, true, true},
    {"pinyinInitialsPhraseTable", pinyinInitialsPhraseTable, pinyinInitialsPhrases, 10578, 2, 4, 8, true, true},
    {"commonPinyinWordTable", commonPinyinWordTable, commonPinyinWords, 91, 1, 19, 4, true, false},
    {"englishPrefixWordTable", englishPrefixWordTable, englishPrefixWords, 12000, 1, 10, 8, false, true},
    {"t9KeypadDigits", t9KeypadDigits, t9Lookup, 26, 1, 1, 1, false, true},
};

// Besides the limits, each key is looked up again and the address of the texts is compared, not
// their content. A lookup that landed on another row with equal texts would therefore still fail.
TEST(BuiltInPinyinTables, EveryRowOfEveryMapKeepsTheRules) {
    for (const MapRules& rules : kMaps) {
        SCOPED_TRACE(rules.name);
        const auto table = rules.table();
        EXPECT_EQ(table.size(), rules.size);
        std::set<std::string_view> keys;
        std::string_view previous;
        for (const PinyinCandidateRow& row : table) {
            SCOPED_TRACE(std::string(row.spelling));
            EXPECT_TRUE(isLowerAscii(row.spelling)) << "key alphabet";
            // insert reports false when the key is already in the set, which catches repeats that
            // are far apart in the tables without alphabetical order.
            EXPECT_TRUE(keys.insert(row.spelling).second) << "key twice";
            if (rules.pinyin) {
                EXPECT_NE(row.spelling.front(), 'v');
            }
            EXPECT_GE(row.spelling.size(), rules.shortestKey);
            EXPECT_LE(row.spelling.size(), rules.longestKey);
            EXPECT_GE(row.texts.size(), 1u);
            EXPECT_LE(row.texts.size(), rules.mostTexts);
            // A set drops equal texts, so a smaller size means that the row lists one of them
            // twice.
            EXPECT_EQ(std::set<std::string_view>(row.texts.begin(), row.texts.end()).size(), row.texts.size())
                << "text twice";
            for (const std::string_view text : row.texts) EXPECT_FALSE(text.empty());
            // The first row has no predecessor, so previous is still empty and the comparison is
            // skipped.
            if (rules.alphabetical && !previous.empty()) {
                EXPECT_LT(previous, row.spelling) << "order";
            }
            previous = row.spelling;
            // The hash index finds every key, with its own row.
            EXPECT_EQ(rules.lookup(row.spelling).data(), row.texts.data());
        }
    }
}

TEST(BuiltInPinyinTables, LookupsOfAbsentKeysGiveNothing) {
    for (const MapRules& rules : kMaps) {
        // These show that lookups neither fold case nor trim: "DE" and "de " are absent even where
        // "de" might be a key. The last text is longer than the longest key in any table, 19
        // letters.
        for (const std::string_view absent : {"", "vvv", "A", "DE", "de ", "ü", "qqqqqqqqqqqqqqqqqqqqqqqq"}) {
            EXPECT_TRUE(rules.lookup(absent).empty()) << rules.name << " '" << absent << "'";
        }
    }
}

TEST(PinyinSyllables, OrderSizesAndTheNineSpellingsTheListsDifferIn) {
    const auto syllables = pinyinSyllables();
    ASSERT_EQ(syllables.size(), 415u);
    for (std::size_t i = 1; i < syllables.size(); ++i) {
        const auto& a = syllables[i - 1];
        const auto& b = syllables[i];
        // Longer syllables come first, and those of equal length are alphabetical. The strict
        // comparison also rules out a repeated syllable.
        EXPECT_TRUE(a.size() > b.size() || (a.size() == b.size() && a < b)) << a << " before " << b;
    }
    EXPECT_EQ(syllables.subspan(0, 3)[2], "zhuang");
    EXPECT_EQ(Keys(syllables.end() - 5, syllables.end()), (Keys{"a", "e", "m", "n", "o"}));
    // The counts by length add up to the 415 above: 3 + 25 + 124 + 176 + 82 + 5. A syllable
    // swapped for one of another length changes them even though the total stays the same.
    const std::map<std::size_t, std::size_t> expectedLengths{{6, 3}, {5, 25}, {4, 124}, {3, 176}, {2, 82}, {1, 5}};
    std::map<std::size_t, std::size_t> lengths;
    for (const auto syllable : syllables) ++lengths[syllable.size()];
    EXPECT_EQ(lengths, expectedLengths);

    const auto valid = validPinyinSyllables();
    ASSERT_EQ(valid.size(), 418u);
    EXPECT_TRUE(std::is_sorted(valid.begin(), valid.end()));
    // is_sorted accepts equal neighbours, so repeats need this separate check; in a sorted list
    // they are always adjacent.
    EXPECT_EQ(std::adjacent_find(valid.begin(), valid.end()), valid.end());

    // set_difference needs both inputs sorted the same way. The segmentation list is ordered by
    // length, so both lists are put into sets first.
    const std::set<std::string_view> inSegmentation(syllables.begin(), syllables.end());
    const std::set<std::string_view> inValid(valid.begin(), valid.end());
    std::vector<std::string_view> onlySegmentation, onlyValid;
    std::set_difference(inSegmentation.begin(), inSegmentation.end(), inValid.begin(), inValid.end(),
                        std::back_inserter(onlySegmentation));
    std::set_difference(inValid.begin(), inValid.end(), inSegmentation.begin(), inSegmentation.end(),
                        std::back_inserter(onlyValid));
    // With the next line this accounts for the two sizes: 415 less 3 and 418 less 6 both leave 412
    // shared syllables.
    EXPECT_EQ(onlySegmentation, (Keys{"hm", "lue", "nue"}));
    EXPECT_EQ(onlyValid, (Keys{"biang", "cei", "lve", "nun", "nve", "rua"}));
}

TEST(PinyinSyllables, MembershipFollowsEachList) {
    struct Case {
        std::string_view text;
        bool segmentation;
        bool valid;
    };
    // Covers syllables in both lists, in just one and in neither. Upper case and one extra letter
    // are enough to miss, so matching is exact.
    const Case cases[] = {
        {"zhuang", true, true}, {"a", true, true},    {"hm", true, false},   {"lue", true, false},
        {"nue", true, false},   {"biang", false, true}, {"rua", false, true}, {"lve", false, true},
        {"shuan", true, true},  {"m", true, true},    {"zz", false, false},  {"", false, false},
        {"Zhuang", false, false}, {"zhuangg", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPinyinSyllable(c.text), c.segmentation) << c.text;
        EXPECT_EQ(isValidPinyinSyllable(c.text), c.valid) << c.text;
    }
    // Every listed syllable must also be found by the membership test, which ties each list to its
    // own lookup.
    for (const auto syllable : pinyinSyllables()) EXPECT_TRUE(isPinyinSyllable(syllable)) << syllable;
    for (const auto syllable : validPinyinSyllables()) EXPECT_TRUE(isValidPinyinSyllable(syllable)) << syllable;
}

// Whether `spelling` splits wholly into syllables of the segmentation list.
bool segments(std::string_view spelling) {
    // reachable[i] says that the first i letters split into syllables. For "women", position 0
    // reaches 2 through "wo", and 2 reaches 5 through "men". Trying every length, not just the
    // longest match, avoids missing a split that a greedy choice would block.
    std::vector<bool> reachable(spelling.size() + 1, false);
    reachable[0] = true;
    for (std::size_t start = 0; start < spelling.size(); ++start) {
        if (!reachable[start]) continue;
        // Six is the length of the longest syllable in the segmentation list, so longer pieces
        // need not be tried. A longer syllable added to that list would need a higher limit here.
        for (std::size_t length = 1; length <= 6 && start + length <= spelling.size(); ++length) {
            if (isPinyinSyllable(spelling.substr(start, length))) reachable[start + length] = true;
        }
    }
    // The last position stands for the whole spelling, so leftover letters at the end make the
    // result false.
    return reachable.back();
}

TEST(PinyinCandidateTable, KeysAreSyllablesOrSpellingsOfThem) {
    std::size_t syllableKeys = 0;
    for (const PinyinCandidateRow& row : pinyinCandidateTable()) {
        EXPECT_TRUE(segments(row.spelling)) << row.spelling;
        if (isPinyinSyllable(row.spelling)) ++syllableKeys;
    }
    // The 14 syllables listed below have no row, and 415 less 14 gives 401. Adding a row for one
    // of them means changing both places.
    EXPECT_EQ(syllableKeys, 401u);
    for (const char* absent : {"shuan", "chua", "fiao", "cen", "den", "eng", "kei", "miu", "nou", "pie", "pou", "tei",
                               "hm", "m"}) {
        EXPECT_TRUE(isPinyinSyllable(absent)) << absent;
        EXPECT_TRUE(pinyinCandidates(absent).empty()) << absent;
    }
    EXPECT_EQ(asTexts(pinyinCandidates("a")), (Texts{"啊", "阿", "吖", "呵", "腌", "嗄", "锕"}));
    EXPECT_EQ(asTexts(pinyinCandidates("ng")), (Texts{"嗯", "唔"}));
    EXPECT_EQ(asTexts(pinyinCandidates("lv")), (Texts{"率", "绿", "吕", "铝", "驴", "旅", "律", "屡"}));
    EXPECT_EQ(asTexts(pinyinCandidates("shi")), (Texts{"是", "时", "事", "使", "市", "式", "试", "石"}));
    EXPECT_EQ(asTexts(pinyinCandidates("women")), (Texts{"我们"}));
    for (const char* word : {"meiyou", "keyi"}) EXPECT_FALSE(pinyinCandidates(word).empty()) << word;
}

// word -> its readings with the syllables joined, as the generator wrote them.
std::multimap<std::string, std::string> generatedReadings() {
    // A multimap, because a word can have more than one reading and a table may rely on any of
    // them.
    std::multimap<std::string, std::string> readings;
    // If the file cannot be opened the loop does not run and the map stays empty; the caller
    // checks for that.
    std::ifstream file(ORVANE_PINYIN_TABLE_READINGS);
    std::string line;
    while (std::getline(file, line)) {
        // Each entry is the word, a tab and its reading. Lines without a tab are skipped.
        const auto tab = line.find('\t');
        if (tab != std::string::npos) readings.emplace(line.substr(0, tab), line.substr(tab + 1));
    }
    return readings;
}

// Splits at apostrophes, so "ni'hao" gives "ni" and "hao". Text without one comes back as a single
// part, and empty text as one empty part.
std::vector<std::string> syllablesOf(const std::string& reading) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = reading.find('\'', start)) != std::string::npos; start = end + 1) {
        parts.push_back(reading.substr(start, end - start));
    }
    parts.push_back(reading.substr(start));
    return parts;
}

// Counts the bytes that are not UTF-8 continuation bytes, which have 10 as their top two bits.
// "你好" has six bytes, four of them continuations, so the result is 2.
std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Checks that every word in the table has at least one reading that suits its key. What suits is
// decided by fits, which receives the key, the word and the syllables of one reading.
template <typename Fits>
void expectEveryWordHasAReadingThatFits(std::span<const PinyinCandidateRow> table, Fits fits) {
    const auto readings = generatedReadings();
    // Without this an unreadable file would fail once per word and bury the cause. ASSERT leaves
    // only this helper, so the calling test still goes on to its fixed rows.
    ASSERT_FALSE(readings.empty()) << ORVANE_PINYIN_TABLE_READINGS;
    for (const PinyinCandidateRow& row : table) {
        for (const std::string_view text : row.texts) {
            const auto [first, last] = readings.equal_range(std::string(text));
            const bool fitting = std::any_of(first, last, [&](const auto& entry) {
                for (const auto& syllable : syllablesOf(entry.second)) {
                    // A reading with an unknown syllable is passed over before fits sees it. Empty
                    // parts are refused as well, so fits can take the first letter of each
                    // syllable.
                    if (!isPinyinSyllable(syllable)) return false;
                }
                return fits(row.spelling, text, syllablesOf(entry.second));
            });
            EXPECT_TRUE(fitting) << row.spelling << " " << text;
        }
    }
}

TEST(PinyinPrefixPhraseTable, EveryWordsSpellingContinuesItsKey) {
    expectEveryWordHasAReadingThatFits(pinyinPrefixPhraseTable(), [](std::string_view key, std::string_view,
                                                                     const std::vector<std::string>& syllables) {
        std::string spelling;
        for (const auto& syllable : syllables) spelling += syllable;
        // The spelling must be longer than the key, not equal to it. That is why "aihao" lists
        // "爱好者" but not "爱好", which stands under the shorter "ai".
        return spelling.size() > key.size() && spelling.starts_with(key);
    });
    EXPECT_EQ(asTexts(pinyinPrefixPhrases("ai")), (Texts{"爱情", "爱你", "哎呀", "爱上", "爱好", "爱心", "爱人", "爱国"}));
    EXPECT_EQ(asTexts(pinyinPrefixPhrases("zh")), (Texts{"这个", "中", "这", "知道", "这样", "中国", "着", "找"}));
    EXPECT_EQ(asTexts(pinyinPrefixPhrases("nih")), (Texts{"你好", "你会", "你还", "你和", "拟合"}));
    EXPECT_EQ(asTexts(pinyinPrefixPhrases("aihao")), (Texts{"爱好者"}));
}

TEST(PinyinInitialsPhraseTable, EveryWordHasOneCharacterPerInitial) {
    expectEveryWordHasAReadingThatFits(pinyinInitialsPhraseTable(), [](std::string_view key, std::string_view text,
                                                                       const std::vector<std::string>& syllables) {
        // Compares characters, syllables and key letters, which must all be equal in number. It
        // also keeps the index below within the syllables.
        if (codePoints(text) != key.size() || syllables.size() != key.size()) return false;
        for (std::size_t i = 0; i < key.size(); ++i) {
            // Only the first letter of a syllable counts, so zh is matched by z: "中国", read
            // zhong'guo, stands under "zg".
            if (syllables[i].front() != key[i]) return false;
        }
        return true;
    });
    EXPECT_EQ(asTexts(pinyinInitialsPhrases("nh")), (Texts{"你好", "女孩", "您好", "你会", "男孩", "你还", "内涵", "年后"}));
    EXPECT_EQ(asTexts(pinyinInitialsPhrases("wm")), (Texts{"我们", "外面", "完美", "文明", "网民", "我没", "我妈", "外贸"}));
    EXPECT_EQ(asTexts(pinyinInitialsPhrases("zg")), (Texts{"这个", "中国", "整个", "最高", "找个", "足够", "照顾", "资格"}));
    EXPECT_EQ(asTexts(pinyinInitialsPhrases("abjb")), (Texts{"按部就班"}));
    EXPECT_EQ(asTexts(pinyinInitialsPhrases("aa")), (Texts{"啊啊", "安安", "暗暗", "嗷嗷", "爱爱", "皑皑", "唉唉"}));
}

TEST(CommonPinyinWordTable, KeepsItsOwnOrder) {
    const auto table = commonPinyinWordTable();
    ASSERT_EQ(table.size(), 91u);
    EXPECT_EQ(table.front().spelling, "a");
    EXPECT_EQ(table.back().spelling, "zi");
    // Walking for keys that extend "ji" meets them in table order, not alphabetically.
    Keys extending;
    for (const auto& row : table) {
        if (row.spelling.starts_with("ji")) extending.push_back(row.spelling);
    }
    // Alphabetical order would put "jin" before "jintian". Code that walks the table for
    // continuations meets the rows in this order, so sorting the table would change what comes
    // first.
    EXPECT_EQ(extending, (Keys{"jian", "jintian", "jin", "jiu"}));
    EXPECT_EQ(asTexts(commonPinyinWords("ni")), (Texts{"你", "拟", "尼", "呢"}));
    EXPECT_EQ(asTexts(commonPinyinWords("app")), (Texts{"App"}));
    EXPECT_EQ(asTexts(commonPinyinWords("suogou")), (Texts{"搜狗"}));
    std::size_t longest = 0;
    for (const auto& row : table) longest = std::max(longest, row.texts.size());
    // The shared rules only set 4 as an upper limit; this requires some row to reach it.
    EXPECT_EQ(longest, 4u);
}

TEST(EnglishPrefixWordTable, KeyLengthsContinuationsAndTellingRows) {
    // The counts add up to the table's 12000 rows, so a key replaced by one of another length is
    // noticed even when the total is unchanged.
    const std::map<std::size_t, std::size_t> expectedLengths{{1, 26},  {2, 385}, {3, 3057}, {4, 7454}, {5, 520},
                                                             {6, 260}, {7, 140}, {8, 90},   {9, 54},   {10, 14}};
    std::map<std::size_t, std::size_t> lengths;
    for (const PinyinCandidateRow& row : englishPrefixWordTable()) {
        ++lengths[row.spelling.size()];
        for (const std::string_view word : row.texts) {
            // A word may equal its key, as "a" does under "a", unlike in the pinyin phrase table,
            // where it must be longer.
            EXPECT_TRUE(isLowerAscii(word) && word.starts_with(row.spelling)) << row.spelling << " " << word;
        }
    }
    EXPECT_EQ(lengths, expectedLengths);
    EXPECT_EQ(asTexts(englishPrefixWords("a")), (Texts{"and", "a", "as", "at", "an", "all", "about", "also"}));
    EXPECT_EQ(asTexts(englishPrefixWords("th")), (Texts{"the", "that", "this", "they", "there", "their", "them", "than"}));
    EXPECT_EQ(asTexts(englishPrefixWords("i")), (Texts{"in", "i", "it", "if", "into", "its", "is", "input"}));
    EXPECT_EQ(asTexts(englishPrefixWords("hel")), (Texts{"hello", "help", "hel", "held", "hele", "hell", "helm"}));
    EXPECT_EQ(asTexts(englishPrefixWords("you")), (Texts{"you", "your", "youd", "youl", "youp", "yous"}));
    // SCOWL holds "zzz" (level 80), so "zz" is a key here; no word continues "xq".
    EXPECT_TRUE(englishPrefixWords("xq").empty());
    // A key that is itself a common word lists it.
    const auto work = englishPrefixWords("work");
    // Looks for the word anywhere in the row, so the other words and their order are free to
    // change.
    EXPECT_NE(std::find(work.begin(), work.end(), "work"), work.end());
}

TEST(T9KeypadDigits, TheKeypadsLetterGroups) {
    const std::map<char, std::string_view> groups{{'2', "abc"}, {'3', "def"}, {'4', "ghi"}, {'5', "jkl"},
                                                  {'6', "mno"}, {'7', "pqrs"}, {'8', "tuv"}, {'9', "wxyz"}};
    // Counts the letters visited, so a letter missing from the groups above cannot go unnoticed:
    // six groups of three and two of four make 26.
    std::size_t letters = 0;
    for (const auto& [digit, group] : groups) {
        for (const char letter : group) {
            // A single char has no terminating zero, so the view is built from its address and a
            // length of 1.
            EXPECT_EQ(t9KeypadDigit(std::string_view(&letter, 1)), std::string(1, digit)) << letter;
            ++letters;
        }
    }
    EXPECT_EQ(letters, 26u);
    // Anything but one lower-case letter gives empty text. A digit does not map to itself, and
    // "ab" is refused although both letters share a key.
    for (const std::string_view other : {"", "A", "1", "ab", " "}) EXPECT_EQ(t9KeypadDigit(other), "") << other;
}

}  // namespace
}  // namespace orvane::app
