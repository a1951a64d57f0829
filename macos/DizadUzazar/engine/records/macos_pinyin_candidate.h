// The candidate record the engine hands to the input controller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::engine {

struct MacOSPinyinCandidate {
    // Which stage produced the candidate; the final ordering depends on it, so
    // the raw values are part of the contract.
    enum class Kind : int {
        user = 0,                     // the personal lexicon
        exact = 1,                    // words whose reading is the whole input
        pronunciation = 2,            // found under an alternate pronunciation
        sentence = 3,                 // assembled from several words
        sentenceCorrection = 4,       // sentences that needed corrections
        mixed = 5,                    // mixed full and abbreviated syllables
        mixedCorrection = 6,          // mixed matches that needed corrections
        mixedSentenceCorrection = 7,  // sentences from mixed matches with corrections
        initials = 8,                 // found by the initials of their syllables
        completion = 9,               // the last syllable completes a begun one
        correction = 10,              // whole-input corrections
        partial = 11,                 // covers only the front of the input
        raw = 12,                     // produced by no stage
    };

    // Exactly 0 through 12 give a kind.
    static std::optional<Kind> kindFromRawValue(int rawValue);

    std::string text;
    std::vector<std::string> reading;
    int consumed = 0;
    Kind kind = Kind::raw;
    std::int64_t weight = 0;
    double score = 0;
    bool isPhrase = false;
    std::optional<int> rawConsumed;

    // consumed:text:syllables joined with "'"; keys the rescoring cache and is
    // the last tie-break of the final ordering.
    std::string identity() const;

    // Field-wise; scores compare as doubles, so a NaN score never compares equal.
    friend bool operator==(const MacOSPinyinCandidate&, const MacOSPinyinCandidate&) = default;
};

}  // namespace orvane::engine
