// Phrases of three or four characters the corpus keeps using as a whole, for the lexicon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/corpus/balanced_corpus.h"
#include "tools/pinyin_lexicon/lexicon_assembler.h"

namespace orvane::tools {

struct PhraseOptions {
    // Characters per phrase: 3 or 4 (one longer run must still fit the packed key).
    std::size_t length = 4;
    // Weighted occurrences a phrase needs (each source's n-grams count by its factor).
    double smallestCount = 60;
    // A phrase that mostly occurs inside one longer phrase is a fragment of it (果你 of
    // 如果你): kept only when no five-character extension holds more than this share of it.
    double largestExtensionShare = 0.4;
    // Phrases are counted, not vouched for by any dictionary: they weigh this share of
    // their occurrences, enough to answer their initials (wlfz for 我来付账) but not to
    // outweigh the words their full readings already spell.
    double weightShare = 0.1;
};

struct CountedPhrase {
    std::string text;  // UTF-8
    double count = 0;  // weighted occurrences
};

// Counts every run of options.length Han characters (and the runs one longer that
// extend them) over the balanced corpus, and keeps the cohesive phrases common enough,
// sorted by text. Deterministic: the same corpus and options give the same list.
class CorpusPhraseCounter {
public:
    static std::vector<CountedPhrase> count(const std::vector<BalancedSource>& sources, const PhraseOptions& options);
};

// Adds a row for every phrase that no row spells yet and whose reading the rows' own
// words and characters give unambiguously (ReadingInference), weighing
// options.weightShare of its occurrences per 10^9 characters of the corpus over the
// divisor (at least 1). Keeps the rows sorted and unique by reading and word.
// Answers how many rows it added.
std::size_t addCorpusPhrases(std::vector<LexiconRow>& rows, const std::vector<CountedPhrase>& phrases,
                             double weightedCharacters, const PhraseOptions& options, double weightDivisor);

}  // namespace orvane::tools
