// Seeded typing variants: one slip per segment, some syllables as initials.
#include <gtest/gtest.h>

#include <set>

#include "bench/accuracy/typing_variants.h"

namespace orvane::tools {
namespace {

// Checks the generators of mistyped pinyin: the keyboard neighbour table and syllable initials
// first, then the two typing variants built on such lookups. Randomness comes in only through a
// VariantRandom made from a seed, so each loop over seeds is a fixed list of cases that repeats on
// every run. A variant is judged by undoing it: the reported kind and position must lead back to
// the input letters, or the typed string must split into full or shortened syllables.
TEST(TypingVariants, QwertyNeighboursFollowTheStaggeredRows) {
    // The order inside each string counts too: row above, same row, row below, each left to right.
    // For 's' that is w e, then a d, then z x. Digits and capitals have no neighbours.
    const std::vector<std::pair<char, std::string>> cases{
        {'q', "wa"}, {'a', "qwsz"}, {'s', "weadzx"}, {'g', "tyfhvb"}, {'p', "ol"}, {'m', "jkn"}, {'z', "asx"},
        {'1', ""},   {'A', ""},
    };
    for (const auto& [letter, neighbours] : cases) EXPECT_EQ(qwertyNeighbours(letter), neighbours) << letter;
}

TEST(TypingVariants, InitialsOfSyllables) {
    // Only zh, ch and sh keep two letters. A syllable that starts with a vowel gives that vowel,
    // and a bare "z" gives itself.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"zhong", "zh"}, {"chi", "ch"}, {"shi", "sh"}, {"guo", "g"}, {"an", "a"}, {"yi", "y"}, {"er", "e"}, {"z", "z"}};
    for (const auto& [syllable, initial] : cases) EXPECT_EQ(syllableInitial(syllable), initial) << syllable;
}

// Checks that `typo` is exactly the one error its kind names, away from the first letter.
void expectOneError(const std::string& letters, const Typo& typo) {
    // Guards the [0] below. A failed ASSERT leaves only this helper, so the calling loop goes on
    // to its next seed.
    ASSERT_FALSE(typo.typed.empty());
    EXPECT_EQ(typo.typed[0], letters[0]);
    EXPECT_NE(typo.typed, letters);
    EXPECT_GE(typo.position, 1u);
    std::string undone = typo.typed;
    switch (typo.kind) {
    case TypoKind::deletion:
        // The position is an index into the original letters: "nihao" without its letter 2 is
        // "niao", and putting 'h' back at 2 restores it.
        undone.insert(typo.position, 1, letters[typo.position]);
        break;
    case TypoKind::insertion:
        // The extra letter must be a neighbour of the letter just before it. "a" typed as "as" has
        // position 1, and 's' is a neighbour of letters[0].
        EXPECT_NE(qwertyNeighbours(letters[typo.position - 1]).find(typo.typed[typo.position]), std::string::npos);
        undone.erase(typo.position, 1);
        break;
    case TypoKind::substitution:
        EXPECT_NE(qwertyNeighbours(letters[typo.position]).find(typo.typed[typo.position]), std::string::npos);
        undone[typo.position] = letters[typo.position];
        break;
    case TypoKind::transposition:
        // Swapping two equal letters would change nothing and so would be no error.
        EXPECT_NE(letters[typo.position], letters[typo.position + 1]);
        std::swap(undone[typo.position], undone[typo.position + 1]);
        break;
    }
    // Undoing one edit at the reported place must give back the whole input, which rules out a
    // second slip elsewhere.
    EXPECT_EQ(undone, letters) << typo.typed;
}

TEST(TypingVariants, OneErrorNeverInTheFirstLetterAndEveryKindOccurs) {
    std::set<TypoKind> seen;
    // "ba" has no pair to swap once the first letter is left alone, and in "aaab" only the last
    // pair differs.
    for (const std::string letters : {"nihao", "zhongguo", "ba", "aaab", "woxianghuijia"}) {
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            VariantRandom random(seed);
            const auto typo = typeWithOneError(letters, random);
            ASSERT_TRUE(typo.has_value());
            expectOneError(letters, *typo);
            seen.insert(typo->kind);
        }
    }
    // The set gathers kinds over all inputs and seeds; four is the number of kinds in the switch
    // above.
    EXPECT_EQ(seen.size(), 4u);
}

TEST(TypingVariants, ShortRunsOnlyAllowTheErrorsTheyHaveRoomFor) {
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        VariantRandom random(seed);
        const auto single = typeWithOneError("a", random);
        ASSERT_TRUE(single.has_value());
        // With one letter that must stay, nothing can be dropped, replaced or swapped, so a letter
        // after it is the only error left.
        EXPECT_EQ(single->kind, TypoKind::insertion);
        EXPECT_EQ(single->typed.size(), 2u);
        const auto same = typeWithOneError("aaa", random);  // nothing to swap
        EXPECT_NE(same->kind, TypoKind::transposition);
    }
    VariantRandom random(1);
    EXPECT_FALSE(typeWithOneError("", random).has_value());
}

TEST(TypingVariants, SameSeedSameTypingDifferentSegmentsDiffer) {
    // Each call builds its generator anew, so the result depends on the three arguments alone and
    // not on earlier calls.
    const auto typed = [](std::uint64_t seed, std::string_view digest, std::size_t index) {
        VariantRandom random = segmentRandom(seed, digest, index);
        return typeWithOneError("womenzoubaxianzai", random)->typed;
    };
    EXPECT_EQ(typed(7, "0a9b", 0), typed(7, "0a9b", 0));
    std::set<std::string> variety;
    for (std::size_t index = 0; index < 20; ++index) variety.insert(typed(7, "0a9b", index));
    for (std::uint64_t seed = 0; seed < 20; ++seed) variety.insert(typed(seed, "0a9b", 0));
    // If the index were ignored, the first loop would add one string that the second loop also
    // makes, leaving at most 20. The same holds if the seed were ignored. More than 20 therefore
    // needs both to matter.
    EXPECT_GT(variety.size(), 20u);
}

TEST(TypingVariants, SomeInitialsForTwoToFourSyllables) {
    VariantRandom random(3);
    // One syllable and five syllables lie just outside the accepted range of two to four, and both
    // give no value.
    EXPECT_FALSE(typeWithSomeInitials({"hao"}, random).has_value());
    EXPECT_FALSE(typeWithSomeInitials({"wo", "men", "zou", "ba", "le"}, random).has_value());

    const std::vector<std::string> syllables{"zhong", "hua", "ren", "min"};
    std::set<std::string> seen;
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        VariantRandom r(seed);
        const auto typed = typeWithSomeInitials(syllables, r);
        ASSERT_TRUE(typed.has_value());
        // Rebuild: each syllable full or as its initial, at least one shortened.
        std::string rest = *typed;
        int shortened = 0;
        for (const auto& syllable : syllables) {
            // The full syllable is tried first, since its initial is also a prefix of it. For
            // these syllables an initial plus what follows never spells the full form: "zh" before
            // "hua" gives "zhhua", not "zhong".
            if (rest.starts_with(syllable)) {
                rest.erase(0, syllable.size());
            } else {
                const auto initial = syllableInitial(syllable);
                ASSERT_TRUE(rest.starts_with(initial)) << *typed;
                rest.erase(0, initial.size());
                ++shortened;
            }
        }
        EXPECT_TRUE(rest.empty()) << *typed;
        EXPECT_GE(shortened, 1) << *typed;
        seen.insert(*typed);
    }
    // Four syllables, each full or shortened, make 2^4 = 16 choices, less the one that shortens
    // nothing.
    EXPECT_EQ(seen.size(), 15u);  // every non-empty choice of shortened syllables
    // The choice with all four shortened: zh + h + r + m.
    EXPECT_TRUE(seen.count("zhhrm"));
}

}  // namespace
}  // namespace orvane::tools
