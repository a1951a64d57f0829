// What the built lexicon already knows: its words, their readings and its syllables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/pinyin_lexicon/reading_inference.h"

namespace orvane::tools {

// Reads the lexicon database the lexicon builder writes (format in
// tools/pinyin_lexicon/lexicon_writer.h): every row of `entries` and the metadata value
// "weight_divisor". The standard syllables are derived exactly as the engine derives
// them when it prepares, so that a reading accepted here is one the engine accepts: the
// readings of one-character rows of at most 6 letters, without "m", "n" and "ng".
class LexiconKnowledge {
public:
    // Adds one row of `entries`. Fails, naming the row, when its lengths blob does not
    // spell its reading (the engine would drop such a row, so nothing may be built on it).
    std::optional<std::string> addRow(std::string_view pinyin, std::string_view syllableLengths,
                                      std::string_view word, std::int64_t weight);

    bool hasWord(const std::string& word) const { return weights_.contains(word); }
    const std::set<std::string>& standardSyllables() const { return standardSyllables_; }

    // Every word's readings with their share of the word's weight, for ReadingInference.
    ReadingInference::KnownReadings knownReadings() const;

private:
    struct WeightedReading {
        std::vector<std::string> syllables;
        std::int64_t weight = 0;
    };
    std::map<std::string, std::vector<WeightedReading>> weights_;
    std::set<std::string> standardSyllables_;
};

struct BuiltLexicon {
    LexiconKnowledge knowledge;
    double weightDivisor = 0;
};

struct LexiconReadError {
    std::string message;
};

std::variant<BuiltLexicon, LexiconReadError> readBuiltLexicon(const std::filesystem::path& database);

}  // namespace orvane::tools
