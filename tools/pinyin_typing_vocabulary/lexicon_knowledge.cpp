// Reads the built lexicon database into the knowledge the vocabulary builder spells from.
#include "tools/pinyin_typing_vocabulary/lexicon_knowledge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include <sqlite3.h>

#include "tools/pinyin_lexicon/han_text.h"

namespace orvane::tools {
namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The engine's own bounds for its syllable inventory.
constexpr std::size_t kLongestSyllable = 6;

bool isNasalInterjection(const std::string& syllable) {
    return syllable == "m" || syllable == "n" || syllable == "ng";
}

std::optional<std::vector<std::string>> splitByLengths(std::string_view pinyin, std::string_view lengths) {
    std::vector<std::string> syllables;
    std::size_t offset = 0;
    for (char byte : lengths) {
        const auto length = static_cast<unsigned char>(byte);
        if (length == 0 || offset + length > pinyin.size()) return std::nullopt;
        syllables.emplace_back(pinyin.substr(offset, length));
        offset += length;
    }
    if (syllables.empty() || offset != pinyin.size()) return std::nullopt;
    return syllables;
}

std::string text(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

LexiconReadError sqliteError(sqlite3* db, const std::string& what) {
    return {what + ": " + (db ? sqlite3_errmsg(db) : "out of memory")};
}

std::optional<double> parsePositive(const std::string& value) {
    double parsed = 0;
    const auto* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, parsed);
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed) || parsed <= 0) return std::nullopt;
    return parsed;
}

}  // namespace

std::optional<std::string> LexiconKnowledge::addRow(std::string_view pinyin, std::string_view syllableLengths,
                                                    std::string_view word, std::int64_t weight) {
    auto syllables = splitByLengths(pinyin, syllableLengths);
    if (!syllables || word.empty())
        return "row " + std::string(pinyin) + " " + std::string(word) + " has lengths that do not spell its reading";
    const auto points = codePoints(word);
    if (points && points->size() == 1 && pinyin.size() <= kLongestSyllable && !isNasalInterjection(std::string(pinyin)))
        standardSyllables_.emplace(pinyin);
    weights_[std::string(word)].push_back({std::move(*syllables), weight});
    return std::nullopt;
}

ReadingInference::KnownReadings LexiconKnowledge::knownReadings() const {
    ReadingInference::KnownReadings known;
    for (const auto& [word, readings] : weights_) {
        double total = 0;
        for (const auto& reading : readings) total += static_cast<double>(std::max<std::int64_t>(reading.weight, 0));
        auto& target = known[word];
        for (const auto& reading : readings) {
            // A word whose readings all weigh nothing splits evenly, so none of them is clear.
            const double share = total > 0 ? static_cast<double>(std::max<std::int64_t>(reading.weight, 0)) / total
                                            : 1.0 / static_cast<double>(readings.size());
            target.push_back({reading.syllables, share});
        }
    }
    return known;
}

std::variant<BuiltLexicon, LexiconReadError> readBuiltLexicon(const std::filesystem::path& database) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) return sqliteError(db.get(), "cannot open " + database.string());

    BuiltLexicon lexicon;
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT value FROM metadata WHERE key='weight_divisor'", -1, &rawStatement,
                           nullptr) != SQLITE_OK)
        return sqliteError(db.get(), "cannot read the lexicon's metadata");
    Statement metadata(rawStatement);
    std::optional<double> divisor;
    if (sqlite3_step(metadata.get()) == SQLITE_ROW) divisor = parsePositive(text(metadata.get(), 0));
    if (!divisor) return LexiconReadError{"the lexicon has no positive \"weight_divisor\" in its metadata"};
    lexicon.weightDivisor = *divisor;

    if (sqlite3_prepare_v2(db.get(), "SELECT pinyin,syllable_lengths,word,weight FROM entries ORDER BY pinyin,word", -1,
                           &rawStatement, nullptr) != SQLITE_OK)
        return sqliteError(db.get(), "cannot read the lexicon's entries");
    Statement rows(rawStatement);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (auto error = lexicon.knowledge.addRow(text(rows.get(), 0), text(rows.get(), 1), text(rows.get(), 2),
                                                  sqlite3_column_int64(rows.get(), 3)))
            return LexiconReadError{*error};
    }
    if (step != SQLITE_DONE) return sqliteError(db.get(), "cannot read the lexicon's entries");
    return lexicon;
}

}  // namespace orvane::tools
