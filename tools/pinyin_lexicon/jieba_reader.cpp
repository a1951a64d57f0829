// Parses jieba's dictionary into word counts.
#include "tools/pinyin_lexicon/jieba_reader.h"

#include <sstream>
#include <string>

#include "base/whole_number.h"

namespace orvane::tools {

// Reads the dictionary line by line into word counts, in input order and without joining repeated
// words; blank lines are passed over without being counted as skipped.
ReadResult readJiebaDictionary(std::istream& in) {
    ReadResult result;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string word, count, partOfSpeech, extra;
        fields >> word >> count >> partOfSpeech;
        const auto value = base::parseWholeNumber<std::int64_t>(count);
        // A fourth field rejects the line. When the part of speech is missing, the stream has
        // already failed, so this last read fails too and the line is kept.
        if (word.empty() || !value || *value < 0 || (fields >> extra)) {
            ++result.skippedLines;
            continue;
        }
        result.counts.push_back({word, *value});
    }
    return result;
}

}  // namespace orvane::tools
