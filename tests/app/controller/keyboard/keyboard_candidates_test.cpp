// The keyboard's candidate lists on the built-in tables and on small ones,
// and the pruned segmentation walk against the plain one.
#include "app/controller/keyboard/keyboard_candidates.h"
#include "app/keyboard/wubi_core_lexicon.h"
#include "app/pinyin_tables.h"
#include "tests/app/controller/plain_segment_walk.h"

#include <gmock/gmock.h>

#include <map>
#include <random>
#include <set>

namespace orvane::app::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using controller::KeyboardCandidates;
using controller::KeyboardEngines;
using controller::PinyinCandidateTables;

// A set drops duplicates, so it is smaller than the list as soon as one text occurs twice.
bool hasNoRepeats(const std::vector<std::string>& texts) {
    return std::set<std::string>(texts.begin(), texts.end()).size() == texts.size();
}

// Tests the candidate lists without a controller: a test writes the state's fields and asks again,
// and the answer follows the state as it is at that call. The state and the engines are declared
// before the candidates because members are initialised in that order and the candidates are built
// from both.
class BuiltInCandidatesTest : public ::testing::Test {
protected:
    BuiltInCandidatesTest() { state.padMode = ui::MobilePadMode::full; }

    std::vector<std::string> fullPinyin(const std::string& buffer) {
        state.pinyinBuffer = buffer;
        return candidates.activePinyinCandidates();
    }

    controller::VoiceTypingHomeState state;
    KeyboardEngines engines = controller::builtInKeyboardEngines(nullptr);
    KeyboardCandidates candidates{state, engines};
};

TEST_F(BuiltInCandidatesTest, FullPinyinFillsFromTheTablesInTheirOrder) {
    // A syllable takes at most four exact texts before the other sources.
    const std::vector<std::string> ni = fullPinyin("ni");
    // Eight is the limit for the whole list. A syllable's exact texts may fill only the first four
    // places, which leaves room for the phrases from the other sources.
    ASSERT_EQ(ni.size(), 8u);
    EXPECT_THAT(std::vector(ni.begin(), ni.begin() + 4), ElementsAre("你", "拟", "尼", "呢"));
    const std::vector<std::string> exact = candidates.directPinyinCandidates("ni");
    ASSERT_GT(exact.size(), 4u) << "the limit of four must cut the exact texts";
    EXPECT_NE(ni[4], exact[4]) << "the fifth place comes from the prefix, initials or segmented texts";

    // Not a syllable nor a key: the common words that continue it, in table order.
    EXPECT_THAT(fullPinyin("q"), ElementsAre("请", "清", "切", "且", "去"));
    EXPECT_THAT(fullPinyin("v"), IsEmpty());
    EXPECT_THAT(fullPinyin(""), IsEmpty());

    // The buffers cover the different ways to fill the list: whole syllables, spellings with
    // several splits such as xian, a phrase with an unfinished end, and bare initials. Several
    // sources can offer the same text, so each list is checked for repeats as well as for its
    // length.
    for (const std::string buffer : {"ni", "q", "shi", "xian", "nihao", "zhongguo", "womenmingtianq", "a", "zh"}) {
        const std::vector<std::string> list = fullPinyin(buffer);
        EXPECT_LE(list.size(), 8u) << buffer;
        EXPECT_TRUE(hasNoRepeats(list)) << buffer;
    }
}

TEST_F(BuiltInCandidatesTest, TheLanguageDoesNotChangeFullPinyinButThePadsDo) {
    state.keyboardLanguage = ui::KeyboardLanguage::english;
    EXPECT_THAT(fullPinyin("q"), ElementsAre("请", "清", "切", "且", "去"));

    state.keyboardLanguage = ui::KeyboardLanguage::chinese;
    state.padMode = ui::MobilePadMode::wubi;
    state.pinyinBuffer = "g";
    const std::vector<std::string> wubi = candidates.activePinyinCandidates();
    EXPECT_FALSE(wubi.empty());
    EXPECT_LE(wubi.size(), 24u);
    // Each pad answers from its own engine and the buffer is read accordingly: g is a stroke code
    // here, and 64 below is a row of digits. The limits differ too: 24 texts for wubi, 12 for
    // nine-key and 18 readings.
    EXPECT_EQ(wubi, getCoreWubiCandidates("g")) << "the five-stroke table's own answer";

    state.padMode = ui::MobilePadMode::nineGrid;
    state.pinyinBuffer = "64";
    const std::vector<std::string> readings = candidates.activeT9PinyinInputs();
    ASSERT_FALSE(readings.empty());
    EXPECT_LE(readings.size(), 18u);
    EXPECT_EQ(readings, engines.t9.labelsFor("64"));
    // An empty second argument stands for no chosen reading.
    EXPECT_EQ(candidates.activePinyinCandidates(), engines.t9.candidatesFor("64", ""));
    EXPECT_LE(candidates.activePinyinCandidates().size(), 12u);
}

TEST_F(BuiltInCandidatesTest, TheReadingInForceIsTheChosenOneWhileOffered) {
    state.padMode = ui::MobilePadMode::nineGrid;
    EXPECT_EQ(candidates.activeT9PinyinInput(), "") << "no digits, no reading";
    state.pinyinBuffer = "64";
    const std::vector<std::string> readings = candidates.activeT9PinyinInputs();
    ASSERT_GE(readings.size(), 2u);
    state.selectedT9Pinyin = readings[1];
    EXPECT_EQ(candidates.activeT9PinyinInput(), readings[1]);
    EXPECT_EQ(candidates.activePinyinCandidates(), engines.t9.candidatesFor("64", readings[1]));
    // A choice that the digits do not offer is passed over in favour of the first reading, so a
    // stale value in the state does no harm to the list.
    state.selectedT9Pinyin = "zzz";
    EXPECT_EQ(candidates.activeT9PinyinInput(), readings[0]);
    // The digits are still in the buffer, yet English has no readings: the language decides along
    // with the pad.
    state.keyboardLanguage = ui::KeyboardLanguage::english;
    EXPECT_THAT(candidates.activeT9PinyinInputs(), IsEmpty()) << "outside nine-key mode";
    EXPECT_EQ(candidates.activeT9PinyinInput(), "");
}

TEST_F(BuiltInCandidatesTest, EnglishCompletionsFollowTheTypedCase) {
    const std::span<const std::string_view> th = englishPrefixWords("th");
    const std::span<const std::string_view> t = englishPrefixWords("t");
    // These guard the indexing below: the cases read two words from the row of th and one from the
    // row of t.
    ASSERT_GE(th.size(), 2u);
    ASSERT_FALSE(t.empty());
    struct Case {
        std::string buffer;
        std::string first;   // the first completion as offered
        std::string second;  // and the second, where there is one
    };
    const std::string the(th[0]);
    const std::string next(th[1]);
    const auto upper = [](std::string word) { return QString::fromStdString(word).toUpper().toStdString(); };
    const auto capital = [](std::string word) {
        // The cast is needed because std::toupper is undefined for negative values, which a plain
        // char can hold.
        word[0] = char(std::toupper(static_cast<unsigned char>(word[0])));
        return word;
    };
    // The expected words are built from the table's own rows. A single capital counts as all
    // capitals, so "T" asks for the whole word in upper case and not just for a capital first
    // letter. An empty second word means that only the first is compared.
    const std::vector<Case> cases{
        {"TH", upper(the), upper(next)},
        {"Th", capital(the), capital(next)},
        {"th", the, next},
        {"tH", the, next},  // a lower-case first letter keeps the table's form
        {"T", upper(std::string(t[0])), ""},
    };
    for (const Case& c : cases) {
        state.englishBuffer = c.buffer;
        const std::vector<std::string> offered = candidates.activeEnglishCandidates();
        ASSERT_FALSE(offered.empty()) << c.buffer;
        EXPECT_LE(offered.size(), 8u) << c.buffer;
        EXPECT_EQ(offered[0], c.first) << c.buffer;
        if (!c.second.empty()) {
            EXPECT_EQ(offered[1], c.second) << c.buffer;
        }
    }
    state.englishBuffer = "Zqxj";
    EXPECT_THAT(candidates.activeEnglishCandidates(), ElementsAre("Zqxj")) << "no row: the letters as typed";
    state.englishBuffer = "";
    EXPECT_THAT(candidates.activeEnglishCandidates(), IsEmpty());
}

// Small tables, where every text of the walk is known.
class FixtureCandidatesTest : public ::testing::Test {
protected:
    // Returns a view into the map's own vector, so the maps have to outlive the tables. A missing
    // key gives an empty row rather than a failure.
    static std::span<const std::string_view> rowOf(const std::map<std::string_view, std::vector<std::string_view>>& table,
                                                   std::string_view key) {
        const auto found = table.find(key);
        return found == table.end() ? std::span<const std::string_view>() : std::span(found->second);
    }

    // The members below are already initialised when this body runs, so the tables can point at
    // them. The phrase sources are all empty, which leaves the syllables and their characters as
    // the only origin of a text.
    FixtureCandidatesTest() {
        tables.syllables = syllables;
        tables.commonWordRows = commonRows;
        tables.commonWords = [this](std::string_view key) { return rowOf(common, key); };
        tables.candidates = [this](std::string_view key) { return rowOf(characters, key); };
        tables.prefixPhrases = [](std::string_view) { return std::span<const std::string_view>(); };
        tables.initialsPhrases = tables.prefixPhrases;
        tables.englishPrefixWords = tables.prefixPhrases;
    }

    // Longest first, then alphabetical; "ng" has no text at all.
    std::vector<std::string_view> syllables{"xian", "xia", "an", "ng", "xi", "a", "n"};
    std::map<std::string_view, std::vector<std::string_view>> common{{"xi", {"西"}}, {"a", {"啊"}}};
    std::map<std::string_view, std::vector<std::string_view>> characters{
        {"xian", {"先", "现"}}, {"xia", {"下", "夏", "吓"}}, {"xi", {"西", "系", "喜"}},
        {"an", {"安", "按"}},   {"n", {"嗯"}},               {"a", {"啊", "阿"}}};
    std::vector<PinyinCandidateRow> commonRows;
    PinyinCandidateTables tables;
};

TEST_F(FixtureCandidatesTest, SegmentsComeDepthFirstLongestSyllableFirst) {
    const controller::PinyinSegmentation walk(tables);
    PlainSegmentWalk plain(tables);
    struct Case {
        std::string spelling;
        std::vector<std::string> segments;
    };
    // The lists also show two limits. A syllable gives at most two texts, so 吓 and 喜 never appear.
    // A spelling gives at most eight, so xian stops after 系按 and 系啊嗯 is not reached. In xiq the q
    // is left over, and xi is a single syllable, which is no segmentation.
    const std::vector<Case> cases{
        // "xian" alone is one text and no result; "xia"+"n" before "xi"+"an",
        // the common row's 西 before the character table's 系 (西 once).
        {"xian", {"下嗯", "夏嗯", "西安", "西按", "西啊嗯", "西阿嗯", "系安", "系按"}},
        {"xianng", {}},  // "ng" offers no text
        {"xiq", {}},
        {"xi", {}},
        {"xiaa", {"下啊", "下阿", "夏啊", "夏阿", "西啊啊", "西啊阿", "西阿啊", "西阿阿"}},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(walk.candidates(c.spelling), ElementsAreArray(c.segments)) << c.spelling;
        EXPECT_THAT(plain.candidates(c.spelling), ElementsAreArray(c.segments)) << c.spelling;
    }
}

TEST(PinyinSegmentationTest, PrunedAndPlainWalksAgreeOnTheBuiltInTables) {
    const PinyinCandidateTables tables = controller::builtInPinyinCandidateTables();
    const controller::PinyinSegmentation pruned(tables);
    PlainSegmentWalk plain(tables);
    std::vector<std::string> corpus;
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    // All strings of one to three letters, 18,278 in number, so short dead ends are covered
    // completely rather than by chance.
    for (const char a : letters) {
        corpus.emplace_back(1, a);
        for (const char b : letters) {
            corpus.push_back(std::string{a, b});
            for (const char c : letters) corpus.push_back(std::string{a, b, c});
        }
    }
    // The fixed seed gives the same corpus on each run, so a spelling that fails can be
    // reproduced.
    std::mt19937 random(20261217);
    for (int i = 0; i < 2000; ++i) {
        std::string text(1 + random() % 12, 'a');
        for (char& c : text) c = letters[random() % 26];
        corpus.push_back(std::move(text));
    }
    // Whole syllables, then a bare initial or a letter no syllable starts with.
    const std::span<const std::string_view> syllables = pinyinSyllables();
    const std::vector<std::string> endings{"zh", "ch", "sh", "q", "x", "b", "v", "i", "u"};
    for (int i = 0; i < 800; ++i) {
        std::string text;
        const int count = 1 + int(random() % 4);
        for (int s = 0; s < count; ++s) text += syllables[random() % syllables.size()];
        // Each spelling goes in twice, with the ending and without. The first mostly tests the
        // pruning of dead ends, the second supplies the results that the count at the end demands.
        corpus.push_back(text + endings[random() % endings.size()]);
        corpus.push_back(text);
    }
    int withResults = 0;
    for (const std::string& spelling : corpus) {
        const std::vector<std::string> expected = plain.candidates(spelling);
        // The plain walk is the reference, and the order counts as well as the content. Pruning
        // may skip only branches that could not have produced a text.
        ASSERT_EQ(pruned.candidates(spelling), expected) << spelling;
        if (!expected.empty()) ++withResults;
    }
    EXPECT_GT(withResults, 1000) << "the corpus must exercise the walk, not only dead ends";
}

TEST(PinyinSegmentationTest, ABufferEndingInABareInitialNoLongerTriesEverySplit) {
    const PinyinCandidateTables tables = controller::builtInPinyinCandidateTables();
    const controller::PinyinSegmentation pruned(tables);
    PlainSegmentWalk plain(tables);
    EXPECT_THAT(plain.candidates("womenmingtianq"), IsEmpty());
    EXPECT_GT(plain.calls(), 1000) << "the plain walk's cost this guards against";
    // Only the pruned walk gets the longer spellings, because the number of splits to try grows
    // steeply with the length and the plain walk would follow them all.
    for (const std::string& spelling : std::vector<std::string>{
             "womenmingtianq", "womenmingtianxiawusandianq", std::string(20, 'a') + "v",
             "womenmingtianxiawusandianzaigongsikaihuiranhouquzh"})
        EXPECT_THAT(pruned.candidates(spelling), IsEmpty()) << spelling;
    // The same words without the final q do have results, so the empty list above is due to the
    // ending alone.
    EXPECT_FALSE(pruned.candidates("womenmingtian").empty());
}

}  // namespace
}  // namespace orvane::app::testing
