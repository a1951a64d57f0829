// Readings for words that no dictionary spells, pieced together from words that are spelt.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane::tools {

// Builds a word's reading from the lexicon's own words and characters, only where the
// answer is unambiguous:
//   - a piece is a known word of two or more characters with exactly one reading, or a
//     character whose reading is clear (one reading, or one holding at least 90 % of the
//     share while every other holds at most 10 %);
//   - the word is covered by the fewest such pieces; when two coverings with that fewest
//     number of pieces spell differently, the word is ambiguous and gets no reading.
class ReadingInference {
public:
    struct KnownReading {
        std::vector<std::string> syllables;
        double share = 1;  // the reading's share among the word's readings
    };
    using KnownReadings = std::map<std::string, std::vector<KnownReading>>;

    explicit ReadingInference(const KnownReadings& known);

    std::optional<std::vector<std::string>> infer(const std::string& word) const;

private:
    // Pieces are at most this many characters; longer known words rarely help.
    static constexpr std::size_t kLongestPiece = 8;

    std::optional<std::vector<std::string>> clearReading(const std::string& piece, std::size_t characters) const;

    const KnownReadings& known_;
};

}  // namespace orvane::tools
