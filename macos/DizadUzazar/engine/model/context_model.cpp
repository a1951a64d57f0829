// Context score and smoothed character probability over the count tables.
#include "macos/DizadUzazar/engine/model/context_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::engine {
namespace {

// Scores a word after its context in two ways over the same count tables: contextScore adds
// weighted logs of raw counts, while languageLogProbability sums logs of smoothed probabilities.
// Both lay the end of the context and the word out in one ScoredSpan, then score only the word's
// positions, looking back into the context for preceding characters. Counts pass through the
// caller's memo when there is one. Scoring leaves the model unchanged but writes to that memo.
constexpr double kTrigramWeight = 0.55;
constexpr double kFourgramWeight = 0.3;
constexpr double kBigramPriorStrength = 32;
constexpr double kTrigramPriorStrength = 12;
constexpr double kContextMix = 0.9;  // the first character's n-gram share when context is given
constexpr double kProbabilityFloor = 1e-12;

// The last `contextLimit` scalars of context followed by all of text, and
// how many came from context. Every word score decodes a few characters, so
// they go to a buffer on the stack unless the text is long.
class ScoredSpan {
public:
    ScoredSpan(std::string_view context, std::string_view text, std::size_t contextLimit) {
        const std::string_view contextTail = lastCharacters(context, contextLimit);
        // A scalar takes at least one byte, so the bytes bound the scalars.
        reserve(contextTail.size() + text.size());
        append(contextTail);
        // A malformed byte decodes on its own, so the tail may hold more scalars.
        if (size_ > contextLimit) {
            // Keeps the last scalars by moving them to the front: with 5 decoded and a limit of 3,
            // positions 2 to 4 move to 0 to 2. The regions may overlap, which std::copy allows
            // because the destination starts before the source.
            std::copy(data_ + size_ - contextLimit, data_ + size_, data_);
            size_ = contextLimit;
        }
        contextLength_ = size_;
        append(text);
    }
    // From scalars decoded already: the context's last `contextLimit`, then text.
    ScoredSpan(std::u32string_view context, std::u32string_view text, std::size_t contextLimit) {
        context = lastScalars(context, contextLimit);
        reserve(context.size() + text.size());
        std::copy(text.begin(), text.end(), std::copy(context.begin(), context.end(), data_));
        contextLength_ = context.size();
        size_ = context.size() + text.size();
    }
    // data_ may point into this object's own inline_ array, so a memberwise copy would keep
    // pointing at the source's buffer.
    ScoredSpan(const ScoredSpan&) = delete;
    ScoredSpan& operator=(const ScoredSpan&) = delete;

    std::u32string_view scalars() const { return {data_, size_}; }
    std::size_t contextLength() const { return contextLength_; }

private:
    static constexpr std::size_t kInline = 32;

    // Must run before anything is written: switching to the heap redirects data_ without carrying
    // over scalars already in inline_. Exactly 32 scalars still fit on the stack.
    void reserve(std::size_t scalars) {
        if (scalars <= kInline) return;
        heap_.resize(scalars);
        data_ = heap_.data();
    }
    void append(std::string_view utf8) {
        forEachScalar(utf8, [this](char32_t scalar) { data_[size_++] = scalar; });
    }

    // Left uninitialised to save work; only the first size_ scalars at data_ hold values.
    std::array<char32_t, kInline> inline_;
    std::u32string heap_;
    char32_t* data_ = inline_.data();
    std::size_t size_ = 0;
    std::size_t contextLength_ = 0;
};

// The counts `lookUp` finds for `key`, through the memo when there is one.
template <typename LookUp>
ContextPrefixIndex::Counts remembered(CountMemo* memo, CountMemo::Table table, std::uint64_t key, LookUp lookUp) {
    if (memo == nullptr) return lookUp();
    if (const ContextPrefixIndex::Counts* known = memo->find(table, key)) return *known;
    const ContextPrefixIndex::Counts counts = lookUp();
    // A count of zero is kept too, so a sequence that never occurs is not searched for again while
    // its entry stays.
    memo->store(table, key, counts);
    return counts;
}

}  // namespace

ContextModel::ContextModel(ContextModelTables tables, LexiconCharacterStatistics lexicon)
    : tables_(std::move(tables)), characterWeights_(std::move(lexicon.characterWeights)) {
    sumCharacterWeights(lexicon.weightSumPlusCount);
    // Built from the member, since the tables parameter has already been moved from.
    bigrams_ = ContextPrefixIndex(tables_.bigram);
    trigrams_ = ContextPrefixIndex(tables_.trigram);
}

ContextModel::ContextModel(ContextModelTables tables, LexiconCharacterStatistics lexicon, ContextPrefixIndex bigrams,
                           ContextPrefixIndex trigrams)
    : tables_(std::move(tables)),
      characterWeights_(std::move(lexicon.characterWeights)),
      bigrams_(std::move(bigrams)),
      trigrams_(std::move(trigrams)) {
    sumCharacterWeights(lexicon.weightSumPlusCount);
}

void ContextModel::sumCharacterWeights(std::optional<double> weightSumPlusCount) {
    // Reads characterWeights_, so the constructors call this only after that member is filled.
    for (const auto& [scalar, weight] : characterWeights_) totalCharacterWeight_ += weight;
    if (weightSumPlusCount && *weightSumPlusCount >= 2) lexicalLogNormalizer_ = std::log(*weightSumPlusCount);
}

ContextPrefixIndex::Counts ContextModel::bigramCounts(char32_t first, char32_t second, CountMemo* memo) const {
    const std::uint64_t key = bigramKey(first, second);
    return remembered(memo, CountMemo::Table::bigram, key, [&] { return bigrams_.countAndTotal(key); });
}

ContextPrefixIndex::Counts ContextModel::trigramCounts(char32_t first, char32_t second, char32_t third,
                                                       CountMemo* memo) const {
    const std::uint64_t key = trigramKey(first, second, third);
    return remembered(memo, CountMemo::Table::trigram, key, [&] { return trigrams_.countAndTotal(key); });
}

double ContextModel::fourgramCount(std::u32string_view fourCharacters, CountMemo* memo) const {
    const std::uint64_t key = fourgramKey(fourCharacters);
    return remembered(memo, CountMemo::Table::fourgram, key, [&] {
               // Nothing divides by a fourgram total, so the table is searched directly and the
               // total is a filler 0 that lets the result share the memo's type.
               return ContextPrefixIndex::Counts{tables_.fourgram.count(key, KeyOrder::signedKeys), 0};
           }).count;
}

double ContextModel::contextScore(std::string_view context, std::string_view text, CountMemo* memo) const {
    const ScoredSpan span(context, text, 3);
    const std::u32string_view s = span.scalars();
    double score = 0;
    for (std::size_t i = span.contextLength(); i < s.size(); ++i) {
        // With no context, the word's first character is looked up as a bigram after scalar 0.
        const char32_t previous = i > 0 ? s[i - 1] : 0;
        score += std::log1p(bigramCounts(previous, s[i], memo).count);
        // Longer terms join as soon as enough characters precede. For context "ab" and text "cd",
        // c is scored on bc and abc, and d on cd, bcd and abcd.
        if (i >= 2) {
            const double c3 = trigramCounts(s[i - 2], s[i - 1], s[i], memo).count;
            score += kTrigramWeight * std::log1p(c3);
        }
        if (i >= 3) {
            const double c4 = fourgramCount(s.substr(i - 3, 4), memo);
            score += kFourgramWeight * std::log1p(c4);
        }
    }
    return score;
}

double ContextModel::languageLogProbability(std::string_view context, std::string_view text,
                                            CountMemo* memo) const {
    // Without any character weight the unigram denominator is 0; every
    // probability would be infinite and add nothing, so say so directly.
    if (characterWeights_.empty()) return 0;
    // Two context characters suffice, because the longest count used here is a trigram.
    const ScoredSpan span(context, text, 2);
    return logProbabilityAfterContext(span.scalars(), span.contextLength(), memo);
}

double ContextModel::languageLogProbability(std::u32string_view contextTail, std::u32string_view text,
                                            CountMemo* memo) const {
    if (characterWeights_.empty()) return 0;
    const ScoredSpan span(contextTail, text, 2);
    return logProbabilityAfterContext(span.scalars(), span.contextLength(), memo);
}

double ContextModel::logProbabilityAfterContext(std::u32string_view scalars, std::size_t contextLength,
                                                CountMemo* memo) const {
    double total = 0;
    for (std::size_t j = contextLength; j < scalars.size(); ++j) {
        const double p = characterProbability(scalars, j, contextLength, memo);
        // A probability of 1 or more adds nothing, so no character raises the total. The floor
        // limits one character's penalty to ln(1e-12), about -27.6.
        if (p < 1) total += std::log(std::max(p, kProbabilityFloor));
    }
    return total;
}

double ContextModel::characterProbability(std::u32string_view s, std::size_t j, std::size_t contextLength,
                                          CountMemo* memo) const {
    const char32_t c = s[j];
    const double u = unigramProbability(c);
    double p = u;
    double pb = u;
    if (j >= 1) {
        const auto bigram = bigramCounts(s[j - 1], c, memo);
        // The unigram counts as 32 imagined observations. With u = 0.01, count 8 and total 32, pb
        // is (0.32 + 8) / 64 = 0.13; with count and total both 0 it falls back to u.
        pb = (kBigramPriorStrength * u + bigram.count) / (bigram.total + kBigramPriorStrength);
        p = pb;
    }
    if (j >= 2) {
        const auto trigram = trigramCounts(s[j - 2], s[j - 1], c, memo);
        // The bigram estimate is the prior here, worth 12 observations: pb = 0.13, count 6 and
        // total 12 give (1.56 + 6) / 24 = 0.315.
        p = (kTrigramPriorStrength * pb + trigram.count) / (trigram.total + kTrigramPriorStrength);
    }
    // Only the word's first character, and only after real context, is pulled a tenth of the way
    // back to its unigram: 0.9 x 0.315 + 0.1 x 0.01 = 0.2845.
    if (j == contextLength && contextLength > 0) p = kContextMix * p + (1 - kContextMix) * u;
    return p;
}

double ContextModel::unigramProbability(char32_t scalar) const {
    const auto found = characterWeights_.find(scalar);
    const double weight = found == characterWeights_.end() ? 0 : found->second;
    // Adding one gives a character without a weight a small share instead of zero. For two
    // characters weighing 3 and 5 the denominator is 2 + 8 = 10, so they get 0.4 and 0.6, and an
    // unknown one 0.1. Callers return early on an empty map, which keeps the denominator from
    // being 0.
    return (weight + 1) / (static_cast<double>(characterWeights_.size()) + totalCharacterWeight_);
}

}  // namespace orvane::engine
