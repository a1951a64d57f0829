// The two ways the prediction table is counted: from running text split into
// lexicon words, or from the lexicon alone.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "tools/corpus/balanced_corpus.h"
#include "tools/prediction_lexicon/prediction_counts.h"

namespace orvane::tools {

class CorpusWordCounter;

// Splits each run of Han characters of every source into lexicon words (the
// counter's most probable split) and counts each lexicon word under the last
// character of the word before it, by the source's factor. A character no
// lexicon word covers can precede a word but is never counted as one.
void countCorpusPredictions(const std::vector<BalancedSource>& sources, CorpusWordCounter& splitter,
                            PredictionCounts& counts);

// A lexicon word, its weight summed over its readings.
struct WeightedWord {
    std::u32string word;
    double weight = 0;
};

// Every word of two or more Han characters gives the rest of it under its
// first character, weighted by the word's weight, when that rest is itself a
// word of the lexicon.
void countLexiconPredictions(const std::vector<WeightedWord>& words, PredictionCounts& counts);

}  // namespace orvane::tools
