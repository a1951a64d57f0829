// Parses Rime's dictionary body and essay counts.
#include "tools/pinyin_lexicon/rime_reader.h"

#include <cmath>
#include <sstream>
#include <string>

#include "base/text_fields.h"
#include "base/whole_number.h"
#include "tools/pinyin_lexicon/pinyin_syllables.h"

namespace orvane::tools {
namespace {

// Turns two line-based text formats into a ReadResult: the dictionary reader fills its readings,
// the essay reader its counts. Small parsers handle a share, a count or a line and answer empty
// for malformed text. The readers then count that line as skipped and go on, so one bad line does
// not end the run.
std::optional<double> parseShare(std::string_view text) {
    if (text.size() < 2 || text.back() != '%') return std::nullopt;
    const auto percent = base::parseWholeNumber<double>(text.substr(0, text.size() - 1));
    if (!percent || !std::isfinite(*percent) || *percent < 0 || *percent > 100) return std::nullopt;
    return *percent / 100.0;
}

std::optional<std::int64_t> parseCount(std::string_view text) {
    const auto count = base::parseWholeNumber<std::int64_t>(text);
    if (!count || *count < 0) return std::nullopt;
    return count;
}

// The tab-separated fields, where a tab at the end of the line opens no field.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    auto fields = base::splitFields(line, '\t');
    // Removes at most one empty field.
    if (fields.back().empty()) fields.pop_back();
    return fields;
}

// Parses one body line; empty when it is malformed.
std::optional<ReadingRow> parseDictionaryLine(const std::string& line) {
    const auto fields = fieldsOf(line);
    if (fields.size() < 2 || fields.size() > 3 || fields[0].empty()) return std::nullopt;
    std::istringstream readingField{std::string(fields[1])};
    std::vector<std::string> tokens;
    // Extraction splits at runs of whitespace, so extra blanks before a share do no harm.
    for (std::string token; readingField >> token;) tokens.push_back(token);
    std::optional<double> share;
    // "yong  0%" gives the tokens "yong" and "0%". The share is taken off here because it would
    // fail the syllable check below. A line that also has a third field is rejected.
    if (!tokens.empty() && tokens.back().ends_with('%')) {
        share = parseShare(tokens.back());
        if (!share || fields.size() == 3) return std::nullopt;
        tokens.pop_back();
    }
    // Third-field text without a final percent sign is accepted and leaves the share unset.
    if (fields.size() == 3 && fields[2].ends_with('%')) {
        share = parseShare(fields[2]);
        if (!share) return std::nullopt;
    }
    // Catches a blank reading field and one that held only a share.
    if (tokens.empty()) return std::nullopt;
    ReadingRow row{std::string(fields[0]), {}, share};
    for (const auto& token : tokens) {
        if (!isValidSyllable(token)) return std::nullopt;
        row.syllables.push_back(token);
    }
    return row;
}

}  // namespace

ReadResult readRimeDictionary(std::istream& in) {
    ReadResult result;
    std::string line;
    bool inBody = false;
    while (std::getline(in, line)) {
        if (!inBody) {
            // The marker must match the whole line; input without it yields no rows and no skipped
            // lines.
            inBody = line == "...";
            continue;
        }
        if (line.empty() || line.starts_with('#')) continue;
        if (auto row = parseDictionaryLine(line)) {
            result.readings.push_back(std::move(*row));
        } else {
            ++result.skippedLines;
        }
    }
    return result;
}

ReadResult readRimeEssay(std::istream& in) {
    ReadResult result;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto fields = fieldsOf(line);
        const auto count = fields.size() == 2 ? parseCount(fields[1]) : std::nullopt;
        // The count is tested first, and it exists only when there are two fields. A count of 0 is
        // kept as a row.
        if (!count || fields[0].empty()) {
            ++result.skippedLines;
            continue;
        }
        result.counts.push_back({std::string(fields[0]), *count});
    }
    return result;
}

}  // namespace orvane::tools
