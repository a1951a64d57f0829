// One frequency scale for words from sources that count differently.
#pragma once

#include <cstdint>
#include <optional>

namespace orvane::tools {

// What the sources say about how common a word is.
struct WordEvidence {
    std::optional<double> modelLog10;      // libime language model, log10 unigram probability
    std::optional<std::int64_t> essayCount;  // Rime essay; 0 counts as no evidence
    std::optional<std::int64_t> jiebaCount;  // jieba dictionary
};

// Brings every word to expected occurrences per 10^9 words of text, then to the stored
// integer weight.
struct WeightScale {
    // The stored weight is occurrences per 10^9 words divided by this. The engine scores a
    // word as ln(1 + weight) against a per-word penalty of 20; with weight ≈ P × e^20
    // (e^20 ≈ 4.85e8, so a divisor of about 10^9 / e^20 ≈ 2.06) ln(weight) − 20 ≈ ln P.
    // But the engine adds a context score per character, which rewards texts of more,
    // shorter words; a larger divisor costs every word ln(divisor / 2) more. Measured on
    // the development set, 10 to 40 form a plateau (top-1 0.670-0.672 on the whole set
    // against 0.665 at 2, falling again from 80); 20 sits in its middle.
    static constexpr double kDefaultDivisor = 20.0;
    // Essay and jieba counts to occurrences per 10^9 words, fitted on words the model
    // knows.
    static constexpr double kEssayFactor = 2.75;
    static constexpr double kJiebaFactor = 74.0;

    double divisor = kDefaultDivisor;
    // The most occurrences per 10^9 words a word the model does not know may have: the
    // assembly sets it to a multiple of the model's rarest word, so that counted phrases
    // cannot outrank the common words the model supports.
    double modelFloor = 0;

    // Expected occurrences of this reading of the word per 10^9 words; `readingShare` is
    // the reading's share among the word's readings (1 for a word with one reading).
    double occurrences(const WordEvidence& evidence, double readingShare) const;

    // The integer stored in the lexicon: occurrences over the divisor, rounded, at least 1.
    std::int64_t storedWeight(double occurrences) const;
};

}  // namespace orvane::tools
