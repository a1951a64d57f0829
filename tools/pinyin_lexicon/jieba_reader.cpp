// Parses jieba's dictionary into word counts.
#include "tools/pinyin_lexicon/jieba_reader.h"

#include <charconv>
#include <sstream>
#include <string>

namespace orvane::tools {

ReadResult readJiebaDictionary(std::istream& in) {
    ReadResult result;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string word, count, partOfSpeech, extra;
        fields >> word >> count >> partOfSpeech;
        std::int64_t value = -1;
        const auto* end = count.data() + count.size();
        const auto [ptr, ec] = std::from_chars(count.data(), end, value);
        if (word.empty() || count.empty() || ec != std::errc() || ptr != end || value < 0 ||
            (fields >> extra)) {
            ++result.skippedLines;
            continue;
        }
        result.counts.push_back({word, value});
    }
    return result;
}

}  // namespace orvane::tools
