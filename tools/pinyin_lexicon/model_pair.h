// Word pairs the language model scores as a whole, as phrase rows of the lexicon.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/pinyin_lexicon/lexicon_assembler.h"

namespace orvane::tools {

// One pair the model keeps for prediction (上海|浦东): two words and the log10
// probability of the two in a row.
struct ModelPair {
    std::string first;
    std::string second;
    double log10Probability = 0;
};

// Adds a row for every pair of Han words whose second word has two or more characters,
// that no row spells yet, and whose reading the rows' own words and characters give
// unambiguously (ReadingInference), weighing `weightShare` of the pair's expected
// occurrences per 10^9 words over the divisor (at least 1). Keeps the rows sorted and
// unique by reading and word; answers how many rows it added.
std::size_t addModelPairs(std::vector<LexiconRow>& rows, const std::vector<ModelPair>& pairs, double weightShare,
                          double weightDivisor);

}  // namespace orvane::tools
