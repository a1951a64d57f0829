// Typing edits, syllable edits and the split search, without a database.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/algo/mixed_split_search.h"
#include "macos/DizadUzazar/engine/algo/mixed_syllable_edits.h"
#include "macos/DizadUzazar/engine/algo/syllable_inventory.h"
#include "macos/DizadUzazar/engine/algo/typing_edits.h"
#include "macos/DizadUzazar/engine/lookup/correction_readings.h"

namespace orvane::engine {
namespace {

// Every edit of the letters, kept.
std::set<std::string> allEdits(std::string_view typed) {
    const std::vector<std::string> edits = singleTypingEdits(typed, [](std::string_view) { return true; });
    return {edits.begin(), edits.end()};
}

TEST(TypingEditsTest, EachGeneratorReachesItsEdits) {
    struct Case {
        const char* typed;
        const char* edited;
        const char* generator;
    };
    const Case cases[] = {
        {"nihao", "nhao", "deletion"},        {"nihao", "ihao", "deletion of the first letter"},
        {"nihao", "nihaoo", "insertion at the end"}, {"nihao", "xnihao", "insertion before the first letter"},
        {"nihao", "nibao", "substitution"},   {"nihao", "mihao", "substitution of the first letter"},
        {"nihoa", "nihao", "transposition"},  {"inhao", "nihao", "transposition of the first two letters"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(allEdits(c.typed).contains(c.edited)) << c.generator << ": " << c.typed << " -> " << c.edited;
    }
    const auto edits = allEdits("nihao");
    EXPECT_FALSE(edits.contains("nihao"));
    EXPECT_FALSE(edits.contains("ihoa")) << "two edits";
    // 5 deletions, 5 x 25 substitutions, 4 swaps, 6 x 26 insertions, less the duplicates.
    EXPECT_LE(edits.size(), 5u + 125u + 4u + 156u);
    EXPECT_GT(edits.size(), 250u);
    // Swapping equal letters changes nothing and is dropped.
    EXPECT_FALSE(allEdits("aa").contains("aa"));
}

// The edits a lookup wants are those the four errors give by definition,
// ascending and each once, whichever way duplicates arise (a doubled letter
// deleted either way, the same letter inserted on either side of it).
TEST(TypingEditsTest, WantedEditsAreEveryWantedEditOnceInOrder) {
    const auto byDefinition = [](const std::string& typed) {
        std::set<std::string> edits;
        for (std::size_t i = 0; i < typed.size(); ++i) {
            edits.insert(typed.substr(0, i) + typed.substr(i + 1));
            for (char letter = 'a'; letter <= 'z'; ++letter) {
                std::string replaced = typed;
                replaced[i] = letter;
                edits.insert(replaced);
            }
            if (i + 1 < typed.size()) {
                std::string swapped = typed;
                std::swap(swapped[i], swapped[i + 1]);
                edits.insert(swapped);
            }
        }
        for (std::size_t i = 0; i <= typed.size(); ++i) {
            for (char letter = 'a'; letter <= 'z'; ++letter) edits.insert(typed.substr(0, i) + letter + typed.substr(i));
        }
        edits.erase(typed);
        return edits;
    };
    const auto wanted = [](std::string_view edited) { return edited.find('a') != std::string_view::npos; };
    for (const std::string typed : {"nihao", "aab", "zhongguoo", "a", "xiexienimendebnagzhuwohengaoxing"}) {
        std::vector<std::string> expected;
        for (const std::string& edited : byDefinition(typed)) {
            if (wanted(edited)) expected.push_back(edited);
        }
        EXPECT_EQ(singleTypingEdits(typed, wanted), expected) << typed;
    }
}

std::vector<Span> spansOf(const SpanTable& table, const std::string& edited) {
    const auto found = table.find(edited);
    return found == table.end() ? std::vector<Span>{} : found->second;
}

TEST(TypingEditsTest, SpanEditsMoveSeparatorsAndNeverSwapAcrossThem) {
    SpanTable table;
    addSpanEdits("xian", {2}, table);  // typed xi'an
    // The swap of i and a (positions 1 and 2) would cross the separator.
    EXPECT_TRUE(spansOf(table, "xain").empty());
    // Swaps inside a syllable are fine.
    EXPECT_EQ(spansOf(table, "ixan"), (std::vector<Span>{{4, {2}}}));
    // A deletion before the separator pulls it back; one after leaves it.
    EXPECT_EQ(spansOf(table, "xan"), (std::vector<Span>{{4, {1}}}));
    EXPECT_EQ(spansOf(table, "xia"), (std::vector<Span>{{4, {2}}}));
    // Replacement keeps it where it was.
    EXPECT_EQ(spansOf(table, "xiao"), (std::vector<Span>{{4, {2}}}));
}

TEST(TypingEditsTest, AnInsertionAtASeparatorGivesTwoSpans) {
    SpanTable table;
    addSpanEdits("xian", {2}, table);
    // g inserted at the separator: xig'an or xi'gan.
    EXPECT_EQ(spansOf(table, "xigan"), (std::vector<Span>{{4, {3}}, {4, {2}}}));
    // Elsewhere an insertion gives one span.
    EXPECT_EQ(spansOf(table, "xiann"), (std::vector<Span>{{4, {2}}, {4, {2}}}))
        << "n inserted after the third and after the fourth letter give the same string twice";
}

TEST(TypingEditsTest, AFilteredSpanTableIsTheWholeTableCutToTheWantedStrings) {
    // Odd lengths only: keeps some of every kind of edit, both spans of an
    // insertion at the separator among them.
    const auto wanted = [](std::string_view edited) { return edited.size() % 2 == 1; };
    SpanTable whole;
    addSpanEdits("xian", {2}, whole);
    SpanTable filtered;
    addSpanEdits("xian", {2}, filtered, wanted);
    SpanTable expected;
    for (const auto& [edited, spans] : whole) {
        if (wanted(edited)) expected.emplace(edited, spans);
    }
    EXPECT_EQ(filtered, expected);
    EXPECT_EQ(spansOf(filtered, "xigan"), (std::vector<Span>{{4, {3}}, {4, {2}}}));
}

// An edit is made only where the letters it leaves in front and behind fit
// the reach: a swap keeps one letter before and one after it in "abcd", a
// deletion or replacement keeps one before and two after.
TEST(TypingEditsTest, AReachKeepsOnlyTheEditsWhoseUnchangedLettersFitIt) {
    const auto everything = [](std::string_view) { return true; };
    const auto keys = [](const SpanTable& table) {
        std::set<std::string> found;
        for (const auto& [edited, spans] : table) found.insert(edited);
        return found;
    };
    SpanTable swapOnly;
    addSpanEdits("abcd", {}, swapOnly, everything, EditReach{1, 1});
    EXPECT_EQ(keys(swapOnly), std::set<std::string>{"acbd"});

    SpanTable lastPlace;
    addSpanEdits("abcd", {}, lastPlace, everything, EditReach{4, 0});
    std::set<std::string> expected{"abc", "abdc"};  // the last letter dropped; the last two swapped
    for (char c = 'a'; c <= 'z'; ++c) {
        if (c != 'd') expected.insert(std::string("abc") + c);
        expected.insert(std::string("abcd") + c);
    }
    EXPECT_EQ(keys(lastPlace), expected);

    SpanTable unbounded;
    addSpanEdits("abcd", {}, unbounded, everything);
    SpanTable whole;
    addSpanEdits("abcd", {}, whole);
    EXPECT_EQ(unbounded, whole);
}

TEST(CorrectionReadingsTest, TheReachEndsAtTheFirstFrontOrBackNoReadingHas) {
    CorrectionReadings readings;
    readings.add("nihao");
    readings.add("zhongguo");
    readings.seal();
    const auto reach = [&](std::string_view span) {
        const EditReach found = readings.reachIn(span);
        return std::pair{found.front, found.back};
    };
    EXPECT_EQ(reach("nihoa"), std::pair(3, 0));       // nih begins nihao; no reading ends in a
    EXPECT_EQ(reach("zhognguo"), std::pair(3, 3));    // zho begins zhongguo, guo ends it
    EXPECT_EQ(reach("nihao"), std::pair(5, 5));
    EXPECT_EQ(reach("xyz"), std::pair(0, 0));
    // The swap that mends nihoa lies within its reach.
    SpanTable table;
    addSpanEdits("nihoa", {}, table, [&](std::string_view edited) { return readings.mayHold(edited); },
                 readings.reachIn("nihoa"));
    EXPECT_EQ(table.count("nihao"), 1u);
    EXPECT_EQ(table.size(), 1u);
}

class SyllableEditsTest : public ::testing::Test {
protected:
    SyllableWeights weights{{"zhang", 300}, {"zhan", 200}, {"zha", 100}, {"zang", 50}, {"chang", 400},
                            {"shang", 500}, {"zhuang", 80}, {"zheng", 250}, {"ni", 500}, {"na", 10}, {"ge", 200}};
    std::set<std::string> standard = SyllableInventory::standardSyllables(weights);
    std::set<std::string> prefixes = SyllableInventory::syllablePrefixes(standard);
    SyllableCodes codes{standard, prefixes};
    SyllableEditCache cache;
    MixedSyllableEdits edits{codes, weights, cache};
};

TEST_F(SyllableEditsTest, KeepTheFirstLetterAndRankByWeight) {
    // chang and shang are one replacement away but change the first letter.
    EXPECT_EQ(edits.edits("zhang"), (std::vector<std::string>{"zheng", "zhan", "zhuang", "zang"}));
    EXPECT_EQ(edits.edits("nu"), (std::vector<std::string>{"ni", "na"}));
}

TEST_F(SyllableEditsTest, OutOfRangeSyllablesGiveNothingAndAreNotCached) {
    EXPECT_TRUE(edits.edits("z").empty());
    EXPECT_TRUE(edits.edits("zhuangg").empty());
    EXPECT_EQ(cache.size(), 0u);
    edits.edits("zhagn");
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(SyllableEditsTest, TheCacheEmptiesCompletelyAtItsCap) {
    // Made-up syllables: aaaa, aaab, ... all distinct and in range.
    for (std::size_t i = 0; i < SyllableEditCache::kCapacity; ++i) {
        const std::string syllable = {'q', static_cast<char>('a' + i % 26), static_cast<char>('a' + (i / 26) % 26)};
        edits.edits(syllable);
    }
    EXPECT_EQ(cache.size(), SyllableEditCache::kCapacity);
    edits.edits("zhagn");  // the 513th
    EXPECT_EQ(cache.size(), 1u);
    ASSERT_NE(cache.find("zhagn"), nullptr);
}

// Every single edit after the first letter, by the definition: kept when it
// is another standard syllable, heaviest first, ties in letter order.
std::vector<std::string> referenceEdits(const std::string& syllable, const std::set<std::string>& standard,
                                        const SyllableWeights& weights) {
    std::set<std::string> found;
    const auto consider = [&](const std::string& edited) {
        if (edited != syllable && standard.contains(edited)) found.insert(edited);
    };
    for (std::size_t i = 1; i <= syllable.size(); ++i) {
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            consider(syllable.substr(0, i) + letter + syllable.substr(i));
            if (i < syllable.size()) consider(syllable.substr(0, i) + letter + syllable.substr(i + 1));
        }
        if (i < syllable.size()) consider(syllable.substr(0, i) + syllable.substr(i + 1));
        if (i + 1 < syllable.size()) {
            std::string swapped = syllable;
            std::swap(swapped[i], swapped[i + 1]);
            consider(swapped);
        }
    }
    std::vector<std::string> ranked(found.begin(), found.end());
    const auto weightOf = [&](const std::string& s) { return weights.contains(s) ? weights.at(s) : 0; };
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](const std::string& a, const std::string& b) { return weightOf(a) > weightOf(b); });
    return ranked;
}

// Syllables close to one another with tied weights, so both the edits found
// and their order are put to the test.
TEST(SyllableEdits, AgreeWithEveryEditByDefinition) {
    const SyllableWeights weights{
        {"zhang", 300}, {"zhan", 200}, {"zha", 100},  {"zang", 50},  {"zhuang", 80}, {"zheng", 250}, {"zhen", 250},
        {"zhe", 250},   {"zhao", 200}, {"zhai", 200}, {"zhou", 90},  {"zhu", 90},    {"ni", 500},    {"na", 10},
        {"nu", 10},     {"ne", 10},    {"nie", 10},   {"nin", 10},   {"xian", 300},  {"xiang", 300}, {"xia", 300},
        {"xin", 5},     {"xing", 5},   {"qi", 1},     {"qiu", 1},    {"an", 1},      {"ang", 1},     {"ao", 1}};
    const std::set<std::string> standard = SyllableInventory::standardSyllables(weights);
    const SyllableCodes codes{standard, SyllableInventory::syllablePrefixes(standard)};
    SyllableEditCache cache;
    const MixedSyllableEdits edits{codes, weights, cache};
    std::vector<std::string> inputs(standard.begin(), standard.end());
    inputs.insert(inputs.end(), {"zhagn", "xainag", "nii", "qiiu", "zhnag", "nn", "aon", "xxian"});
    int nonEmpty = 0;
    for (const std::string& input : inputs) {
        const std::vector<std::string> expected = referenceEdits(input, standard, weights);
        EXPECT_EQ(edits.edits(input), expected) << input;
        nonEmpty += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(nonEmpty, 20);
}

class SplitSearchTest : public SyllableEditsTest {
protected:
    std::vector<Pattern> search(std::string_view input, const std::set<int>& boundaries,
                                MixedSplitSearch::Options options) {
        return MixedSplitSearch(codes, edits, options).patterns(input, boundaries, neverCancelled);
    }
};

TEST_F(SplitSearchTest, AFullSyllableShadowsItsAbbreviations) {
    const auto patterns = search("zhangs", {}, {MixedCoverage::prefix, MixedCorrection::off});
    ASSERT_FALSE(patterns.empty());
    std::set<std::string> firstParts;
    for (const Pattern& p : patterns) firstParts.insert(p.parts.front());
    EXPECT_EQ(firstParts, (std::set<std::string>{"zhang", "zhan", "zha"}));
    EXPECT_EQ(patterns.front().parts, (std::vector<std::string>{"zhang", "s"}));
}

TEST_F(SplitSearchTest, WholeInputSplitsNeedAnAbbreviationAndTwoParts) {
    // nina splits only into full syllables: left to the exact lookups.
    EXPECT_TRUE(search("nina", {}, {}).empty());
    EXPECT_TRUE(search("zh", {}, {}).empty()) << "one part";
    const auto patterns = search("zhangn", {}, {});
    ASSERT_FALSE(patterns.empty());
    for (const Pattern& p : patterns) {
        EXPECT_EQ(p.consumed, 6);
        EXPECT_TRUE(std::any_of(p.parts.begin(), p.parts.end(), [&](const auto& part) { return !standard.contains(part); }));
    }
    EXPECT_EQ(patterns.front().parts, (std::vector<std::string>{"zhang", "n"}));
}

TEST_F(SplitSearchTest, NoPartCrossesASeparator) {
    // zha'ngs: zhang would cross the separator at 3.
    for (const Pattern& p : search("zhangs", {3}, {MixedCoverage::prefix, MixedCorrection::off})) {
        EXPECT_NE(p.parts.front(), "zhang");
        EXPECT_NE(p.parts.front(), "zhan");
    }
}

TEST_F(SplitSearchTest, CorrectionsReplaceAnUntypableNonPrefixPieceOnce) {
    // zhagn is no syllable beginning: corrected to zhang (swap) with 4.5.
    const auto patterns = search("zhagnn", {}, {MixedCoverage::wholeInput, MixedCorrection::oneSyllable});
    const auto corrected = std::find_if(patterns.begin(), patterns.end(), [](const Pattern& p) {
        return p.parts == std::vector<std::string>{"zhang", "n"};
    });
    ASSERT_NE(corrected, patterns.end());
    EXPECT_EQ(corrected->edits, 1);
    EXPECT_DOUBLE_EQ(corrected->penalty, 4.5);
    EXPECT_EQ(corrected->consumed, 6);
    for (const Pattern& p : patterns) EXPECT_LE(p.edits, 1);
    for (const Pattern& p : search("zhagnn", {}, {})) EXPECT_EQ(p.edits, 0) << "no corrections when off";
}

TEST_F(SplitSearchTest, TheSearchStopsWhenCancelled) {
    int calls = 0;
    const CancellationProbe cancelAfterThree = [&] { return ++calls > 3; };
    const auto all = search("zhangszhangs", {}, {MixedCoverage::prefix, MixedCorrection::off});
    const auto some = MixedSplitSearch(codes, edits, {MixedCoverage::prefix, MixedCorrection::off})
                          .patterns("zhangszhangs", {}, cancelAfterThree);
    EXPECT_LT(some.size(), all.size());
}

// The visitor sees every pattern in one object refilled: plain and corrected
// ones alternate, so a field left over from the one before shows.
TEST_F(SplitSearchTest, EachVisitedPatternArrivesWholeAndTheWalkStopsOnRequest) {
    const MixedSplitSearch splits(codes, edits, {MixedCoverage::prefix, MixedCorrection::oneSyllable});
    const std::string input = "zhagnszhangs";
    std::vector<Pattern> seen;
    splits.visitPatterns(input, {}, neverCancelled, [&](const Pattern& pattern) {
        seen.push_back(pattern);
        return true;
    });
    int switches = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Pattern& p = seen[i];
        if (i > 0 && p.edits != seen[i - 1].edits) ++switches;
        std::size_t letters = 0;
        for (const std::string& part : p.parts) letters += part.size();
        if (p.edits == 0) {
            EXPECT_EQ(p.penalty, 0) << i;
            EXPECT_EQ(static_cast<std::size_t>(p.consumed), letters) << i;
            EXPECT_EQ(input.substr(0, letters).find(p.parts.front()), 0u) << i;
        } else {
            EXPECT_DOUBLE_EQ(p.penalty, MixedSplitSearch::kPieceCorrectionPenalty) << i;
        }
    }
    EXPECT_GE(switches, 2);
    EXPECT_EQ(seen, splits.patterns(input, {}, neverCancelled));

    std::size_t visits = 0;
    splits.visitPatterns(input, {}, neverCancelled, [&](const Pattern&) { return ++visits < 3; });
    EXPECT_EQ(visits, 3u);
}

}  // namespace
}  // namespace orvane::engine
