// Multi-syllable compositions of a full-pinyin spelling: a depth-first walk
// that splits the spelling into syllables and joins one text per syllable.
#pragma once

#include "app/controller/keyboard/keyboard_engines.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::app::controller {

// Thread use: any; a constant value once built.
class PinyinSegmentation {
public:
    static constexpr std::size_t kMostResults = 8;
    static constexpr std::size_t kTextsPerSyllable = 2;

    // Reads the syllable list and each syllable's texts once.
    explicit PinyinSegmentation(const PinyinCandidateTables& tables);

    // At most 8 joined texts of two or more syllables each, in the walk's
    // depth-first order: syllables longest first at every position, each
    // syllable's first text before its second.
    std::vector<std::string> candidates(std::string_view spelling) const;

private:
    struct Syllable {
        std::string_view spelling;
        std::vector<std::string> texts;  // the first two offered, never empty
    };
    struct Walk;

    // Positions from which the end of `spelling` can be reached through
    // syllables that offer a text. The walk enters no other position: every
    // branch from one of them ends without a result, so leaving them out
    // changes neither the results nor their order, and a spelling that ends
    // in a bare initial no longer costs every split of what comes before.
    std::vector<bool> positionsReachingTheEnd(std::string_view spelling) const;
    template <typename Visit>
    void forEachSyllableAt(std::string_view spelling, std::size_t position, Visit visit) const;

    // Syllables with at least one text, in table order, by their first letter.
    std::array<std::vector<Syllable>, 26> byFirstLetter_;
};

}  // namespace orvane::app::controller
