// How often the lexicon's words occur in running text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tools/pinyin_lexicon/lexicon_assembler.h"

namespace orvane::tools {

// Splits runs of Han characters into their most probable sequence of lexicon words, each
// word scored by its share of the lexicon's total weight, and counts the words. The
// sources' weights come from other registers (news, web text, classics); counting the
// words of the text users actually type moves them towards it, e.g. 游泳 over 有用 in
// "我会游泳".
class CorpusWordCounter {
public:
    // Each word scores by the sum of its rows' weights.
    explicit CorpusWordCounter(const std::vector<LexiconRow>& rows);

    // Splits `run` (Han characters only) and counts each of its words `factor` times.
    // Of equally probable splits, the one whose last word is longest wins (then the same
    // rule for the text before that word). A character no word covers counts only
    // towards the total.
    void addRun(std::u32string_view run, double factor);

    // The words of `run`'s most probable split (the split addRun counts), first to last;
    // `known` is false for a character no word covers. Counts nothing.
    void forEachWordOfSplit(std::u32string_view run,
                            const std::function<void(std::u32string_view word, bool known)>& onWord);

    // Weighted occurrences of `word` (UTF-8); 0 for a word never split out.
    double occurrences(std::string_view word) const;
    // The weight `word` is scored by (its rows' sum); 0 for a word outside the lexicon.
    double weight(std::string_view word) const;
    // Weighted words counted, characters outside the lexicon included.
    double totalWords() const { return totalWords_; }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u32string_view text) const { return std::hash<std::u32string_view>{}(text); }
    };
    struct Word {
        double weight = 0;
        double logProbability = 0;
        double occurrences = 0;
    };
    const Word* find(std::string_view word) const;
    // Fills best_, lastWordStart_ and lastWord_ for `run`.
    void findBestSplit(std::u32string_view run);
    using WordMap = std::unordered_map<std::u32string, Word, TextHash, std::equal_to<>>;

    WordMap words_;
    std::unordered_set<std::u32string, TextHash, std::equal_to<>> prefixes_;  // proper prefixes of words
    std::size_t longestWord_ = 0;
    double unknownLogProbability_ = 0;
    double totalWords_ = 0;
    // Reused between runs: best score and the start of the last word of each prefix.
    std::vector<double> best_;
    std::vector<std::size_t> lastWordStart_;
    std::vector<Word*> lastWord_;
};

// Adds what the corpus says to each row: corpusWeight × the word's occurrences per 10^9
// corpus words, shared among the word's readings in proportion to their weights, over
// `divisor` like every stored weight (WeightScale). Words the corpus never shows keep
// their weight.
void addCorpusOccurrences(std::vector<LexiconRow>& rows, const CorpusWordCounter& counter, double corpusWeight,
                          double divisor);

}  // namespace orvane::tools
