// The rows the lexicon builder takes from its public sources.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::tools {

// One reading of one word, as a source gives it.
struct ReadingRow {
    std::string word;
    std::vector<std::string> syllables;
    // Share of this reading among the word's readings, 0 to 1; none when the source does
    // not say.
    std::optional<double> share;
};

// How often a word occurs in a source's corpus.
struct CountRow {
    std::string word;
    std::int64_t count = 0;
};

// Rows a reader skipped, so the builder can say what it left out.
struct ReadResult {
    std::vector<ReadingRow> readings;
    std::vector<CountRow> counts;
    std::size_t skippedLines = 0;
};

}  // namespace orvane::tools
