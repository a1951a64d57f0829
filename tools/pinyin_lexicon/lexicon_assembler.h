// Merges the public sources into the rows of the pinyin lexicon.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/pinyin_lexicon/reading_inference.h"
#include "tools/pinyin_lexicon/source_rows.h"
#include "tools/pinyin_lexicon/weight_scale.h"

namespace orvane::tools {

// One row of the lexicon's entries table.
struct LexiconRow {
    std::string pinyin;           // letters without separators: yinhang
    std::string syllableLengths;  // one byte per syllable: {3, 4}
    std::string word;
    std::int64_t weight = 1;

    bool operator==(const LexiconRow&) const = default;
};

struct LexiconSources {
    std::vector<ReadingRow> libime;  // Simplified words, the most trusted readings
    std::vector<ReadingRow> rime;    // Traditional words
    std::vector<CountRow> essay;     // Traditional words
    std::vector<CountRow> jieba;     // Simplified words, no readings
};

struct AssemblyOptions {
    double weightDivisor = WeightScale::kDefaultDivisor;
    // Longer words are kept only when the language model knows them.
    std::size_t longestUnsupportedWord = 8;
    // Words only the counted lists have are spelt from their parts only with at least this
    // much evidence. Below 2 (essay) and 5 (jieba) they are mostly one-off names and
    // fragments, yet keeping them all (243,877 spelt words instead of 104,627; the database
    // grows from 10.8 to 15.9 MB, decode time stays) raised top-1 on the whole development
    // set from 0.662 to 0.665: the few real words among them outweigh the noise.
    std::int64_t smallestEssayCount = 1;
    std::int64_t smallestJiebaCount = 1;
    // Words the language model does not know (often phrases such as 我想 or 是吗 that it
    // splits) are capped at this multiple of its rarest word's frequency. At 1 the common
    // ones all sat on the cap, under rarer words the model knows (我相 above 我想); on the
    // development set 10 gained 0.6 points of top-1 over 1, and 30 to 10^6 no more.
    double unsupportedCeiling = 10.0;
};

// What the assembly kept and dropped, for the builder's summary line.
struct AssemblyReport {
    std::size_t rows = 0;
    std::size_t inferredWords = 0;
    std::size_t uninferableWords = 0;
    std::size_t rareWords = 0;
    std::size_t notSimplified = 0;
    std::size_t notHan = 0;
    std::size_t tooLong = 0;
    double modelFloor = 0;
};

struct AssemblyResult {
    std::vector<LexiconRow> rows;  // sorted by pinyin, then word; (pinyin, word) unique
    AssemblyReport report;
};

// The Simplified conversion of every source word and of every conversion result; a word
// that is absent converts to itself.
using SimplifiedForms = std::unordered_map<std::string, std::string>;
// The model's log10 unigram probability of a word, empty when unknown.
using ModelScore = std::function<std::optional<double>(const std::string&)>;

// Readings come from the most trusted source that has the word (libime, then Rime); words
// only the essay or jieba list, with enough evidence, get a reading pieced together from
// those (ReadingInference) or are left out. Every reading must have one valid syllable per character. Weights follow
// WeightScale.
AssemblyResult assembleLexicon(const LexiconSources& sources, const SimplifiedForms& forms,
                               const ModelScore& modelScore, const AssemblyOptions& options);

// The readings the rows give each word, each with its share of the word's weight: what
// decides which reading of a phrase's pieces is clear.
ReadingInference::KnownReadings knownReadingsOf(const std::vector<LexiconRow>& rows);

// A row for a word spelt by these syllables.
LexiconRow spelledRow(const std::vector<std::string>& syllables, std::string word, std::int64_t weight);

// Merges rows for words the rows lacked into them, keeping them sorted by reading and word;
// answers how many it merged.
std::size_t mergeAddedRows(std::vector<LexiconRow>& rows, std::vector<LexiconRow> added);

}  // namespace orvane::tools
