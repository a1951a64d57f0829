// Weighted counts of which word follows which character, and the prediction
// table written from them.
//
// Output format (the app's prediction asset; the reader is
// app/keyboard/prediction_table.h): UTF-8, one line per prediction,
// "<character>\t<word>\n". The character is one code point within the
// lookup's ideograph ranges; the word is a lexicon word of Han characters.
// Each character has at most 12 lines, best first: higher weighted count,
// then the word's code points in ascending order. Lines are ordered by the
// character's code point, then by that rank. No other fields, no header.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace orvane::tools {

class PredictionCounts {
public:
    static constexpr std::size_t kWordsPerCharacter = 12;

    // Adds `weight` to `word` after `character`; a character outside the
    // lookup's ranges, an empty word or a weight of 0 or less is ignored.
    void add(char32_t character, std::u32string_view word, double weight);

    // The table in the format above.
    std::string toTable() const;

    std::size_t characterCount() const { return counts_.size(); }

private:
    std::map<char32_t, std::map<std::u32string, double>> counts_;
};

}  // namespace orvane::tools
