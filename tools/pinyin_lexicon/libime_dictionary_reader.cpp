// Parses libime's dictionary dump into reading rows.
#include "tools/pinyin_lexicon/libime_dictionary_reader.h"

#include <cmath>
#include <sstream>
#include <string>

#include "base/whole_number.h"
#include "tools/pinyin_lexicon/pinyin_syllables.h"

namespace orvane::tools {
namespace {

// Reads a dictionary dump line by line, splitting each row into word, reading and log10 share and
// turning the logarithm back into a share. Malformed rows are counted and skipped, and positive
// numbers are refused because no share exceeds 1.
std::optional<double> parseNumber(const std::string& text) {
    const auto value = base::parseWholeNumber<double>(text);
    if (!value || !std::isfinite(*value) || *value > 0) return std::nullopt;
    return value;
}

}  // namespace

ReadResult readLibimeDictionary(std::istream& in) {
    ReadResult result;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string word, reading, number, extra;
        // The fourth extraction has to fail: a line with any extra field is skipped.
        if (!(fields >> word >> reading >> number) || (fields >> extra)) {
            ++result.skippedLines;
            continue;
        }
        auto syllables = splitReading(reading, '\'');
        const auto log10Share = parseNumber(number);
        if (!syllables || !log10Share) {
            ++result.skippedLines;
            continue;
        }
        // A number of 0 becomes a share of 1, and -1 becomes 0.1.
        result.readings.push_back({word, std::move(*syllables), std::pow(10.0, *log10Share)});
    }
    return result;
}

}  // namespace orvane::tools
