// Parses Rime's dictionary body and essay counts.
#include "tools/pinyin_lexicon/rime_reader.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

#include "tools/pinyin_lexicon/pinyin_syllables.h"

namespace orvane::tools {
namespace {

std::optional<double> parseShare(std::string_view text) {
    if (text.size() < 2 || text.back() != '%') return std::nullopt;
    double percent = 0;
    const auto* end = text.data() + text.size() - 1;
    const auto [ptr, ec] = std::from_chars(text.data(), end, percent);
    if (ec != std::errc() || ptr != end || !std::isfinite(percent) || percent < 0 || percent > 100)
        return std::nullopt;
    return percent / 100.0;
}

std::optional<std::int64_t> parseCount(std::string_view text) {
    std::int64_t count = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, count);
    if (text.empty() || ec != std::errc() || ptr != end || count < 0) return std::nullopt;
    return count;
}

std::vector<std::string> splitAt(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    while (std::getline(stream, field, separator)) fields.push_back(field);
    return fields;
}

// Parses one body line; empty when it is malformed.
std::optional<ReadingRow> parseDictionaryLine(const std::string& line) {
    const auto fields = splitAt(line, '\t');
    if (fields.size() < 2 || fields.size() > 3 || fields[0].empty()) return std::nullopt;
    std::istringstream readingField(fields[1]);
    std::vector<std::string> tokens;
    for (std::string token; readingField >> token;) tokens.push_back(token);
    std::optional<double> share;
    if (!tokens.empty() && tokens.back().ends_with('%')) {
        share = parseShare(tokens.back());
        if (!share || fields.size() == 3) return std::nullopt;
        tokens.pop_back();
    }
    if (fields.size() == 3 && fields[2].ends_with('%')) {
        share = parseShare(fields[2]);
        if (!share) return std::nullopt;
    }
    if (tokens.empty()) return std::nullopt;
    ReadingRow row{fields[0], {}, share};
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
        const auto fields = splitAt(line, '\t');
        const auto count = fields.size() == 2 ? parseCount(fields[1]) : std::nullopt;
        if (!count || fields[0].empty()) {
            ++result.skippedLines;
            continue;
        }
        result.counts.push_back({fields[0], *count});
    }
    return result;
}

}  // namespace orvane::tools
