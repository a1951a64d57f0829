// The choice of jieba words for the typing vocabulary and their readings and weights.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pinyin_lexicon/source_rows.h"
#include "tools/pinyin_typing_vocabulary/lexicon_knowledge.h"

namespace orvane::tools {

// One line of the vocabulary.
struct VocabularyWord {
    std::string word;
    std::vector<std::string> syllables;
    std::int64_t weight = 1;

    bool operator==(const VocabularyWord&) const = default;
};

struct SelectionOptions {
    // The lexicon takes jieba words from 5 up; what it lacks below that is mostly one-off
    // fragments and names of jieba's corpus (阿炳抢, 阿炳赢 at 3), and every line costs the
    // engine about 2 KB in memory (the entry is filed under about five keys). From 4 up
    // the vocabulary holds about 9,000 words; from 3 up it would hold 96,000 (170 MB).
    std::int64_t smallestJiebaCount = 4;
    // The lexicon's metadata "weight_divisor": weights land on the lexicon's scale.
    double weightDivisor = 2;
};

// What the selection left out, for the builder's summary line.
struct SelectionReport {
    std::size_t known = 0;         // the lexicon already has the word
    std::size_t notHan = 0;        // letters, digits or punctuation inside
    std::size_t tooRare = 0;       // below smallestJiebaCount
    std::size_t unspellable = 0;   // no unambiguous reading from the lexicon's words
    std::size_t notStandard = 0;   // a syllable the engine does not accept
    std::size_t kept = 0;
};

struct Selection {
    std::vector<VocabularyWord> words;  // sorted by reading letters, then syllables, then word
    SelectionReport report;
};

// Keeps the Han words of jieba (counts of repeated words added up) that the lexicon lacks,
// that are common enough, that ReadingInference spells unambiguously from the lexicon's
// own words and characters, and whose every syllable is one of the lexicon's standard
// syllables. The weight is jieba's count on the lexicon's scale (WeightScale), at least 1.
Selection selectVocabulary(const std::vector<CountRow>& jieba, const LexiconKnowledge& lexicon,
                           const SelectionOptions& options);

}  // namespace orvane::tools
