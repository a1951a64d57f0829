// Character n-gram scores of a candidate word after the text before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "macos/DizadUzazar/engine/model/context_model_loader.h"
#include "macos/DizadUzazar/engine/model/context_prefix_index.h"
#include "macos/DizadUzazar/engine/model/count_memo.h"

namespace orvane::engine {

// What the lexicon contributes to the character model.
struct LexiconCharacterStatistics {
    // Per Unicode scalar of a one-character word, its greatest weight.
    std::unordered_map<std::uint32_t, double> characterWeights;
    // sum(weight) + count(*) over the lexicon's entries; empty without a lexicon.
    std::optional<double> weightSumPlusCount;
};

// The three count tables plus the totals derived from them once at
// preparation. Immutable afterwards: every method is const and safe to call
// from any thread, though the engine calls it only on its queue.
class ContextModel {
public:
    // No tables and no characters: every score is 0.
    ContextModel() = default;
    // Sums the per-prefix totals of the bigram and trigram tables.
    ContextModel(ContextModelTables tables, LexiconCharacterStatistics lexicon);
    // With the prefix indexes of those tables built before (read from the
    // derived cache).
    ContextModel(ContextModelTables tables, LexiconCharacterStatistics lexicon, ContextPrefixIndex bigrams,
                 ContextPrefixIndex trigrams);

    // How well `text` continues `context`, from raw counts: ln(1 + count)
    // per character of `text` over the bigram, plus 0.55 x trigram and
    // 0.3 x fourgram terms where enough characters precede it (up to three
    // from `context`). Counts are per 10^8 characters, so the scale stays
    // put when the corpus grows.
    // A memo, when given, answers the counts it holds and keeps the ones
    // looked up; the scores are the same with or without it.
    double contextScore(std::string_view context, std::string_view text, CountMemo* memo = nullptr) const;

    // Smoothed ln P(text | last two characters of context): unigram from the
    // lexicon's character weights, interpolated with the bigram (strength
    // 32) and trigram (strength 12) counts.
    double languageLogProbability(std::string_view context, std::string_view text,
                                  CountMemo* memo = nullptr) const;
    // The same from scalars decoded already, as forEachScalar gives them:
    // `contextTail` ends the context (only its last two count), `text` is the
    // word's. For scoring a word after many texts, decoding each once.
    double languageLogProbability(std::u32string_view contextTail, std::u32string_view text,
                                  CountMemo* memo = nullptr) const;

    // ln(sum(weight) + count(*)) of the lexicon, or 0 when that is below 2.
    double lexicalLogNormalizer() const { return lexicalLogNormalizer_; }
    double totalCharacterWeight() const { return totalCharacterWeight_; }
    const std::unordered_map<std::uint32_t, double>& characterWeights() const { return characterWeights_; }
    const ContextModelTables& tables() const { return tables_; }
    const ContextPrefixIndex& bigramIndex() const { return bigrams_; }
    const ContextPrefixIndex& trigramIndex() const { return trigrams_; }

private:
    void sumCharacterWeights(std::optional<double> weightSumPlusCount);
    double unigramProbability(char32_t scalar) const;
    double characterProbability(std::u32string_view scalars, std::size_t position, std::size_t contextLength,
                                CountMemo* memo) const;
    // The sum of ln P over the scalars after the first `contextLength`.
    double logProbabilityAfterContext(std::u32string_view scalars, std::size_t contextLength,
                                      CountMemo* memo) const;
    ContextPrefixIndex::Counts bigramCounts(char32_t first, char32_t second, CountMemo* memo) const;
    ContextPrefixIndex::Counts trigramCounts(char32_t first, char32_t second, char32_t third, CountMemo* memo) const;
    double fourgramCount(std::u32string_view fourCharacters, CountMemo* memo) const;

    ContextModelTables tables_;
    std::unordered_map<std::uint32_t, double> characterWeights_;
    double totalCharacterWeight_ = 0;
    double lexicalLogNormalizer_ = 0;
    // The bigram and trigram tables again, with counts by prefix: totals by
    // first character, and by (first << 21) | second.
    ContextPrefixIndex bigrams_;
    ContextPrefixIndex trigrams_;
};

}  // namespace orvane::engine
