// Reads the built lexicon database into the knowledge the vocabulary builder spells from.
#include "tools/pinyin_typing_vocabulary/lexicon_knowledge.h"

#include <algorithm>
#include <cmath>

#include "base/whole_number.h"
#include "macos/DizadUzazar/engine/algo/read_entry.h"
#include "macos/DizadUzazar/engine/store/sqlite_connection.h"
#include "tools/pinyin_lexicon/han_text.h"

namespace orvane::tools {
namespace {

// The engine's own bounds for its syllable inventory.
constexpr std::size_t kLongestSyllable = 6;

// isValidSyllable accepts these three, so they have to be kept out of the standard set separately.
bool isNasalInterjection(const std::string& syllable) {
    return syllable == "m" || syllable == "n" || syllable == "ng";
}

// Copies the column, because SQLite's own buffer does not outlast the next step of the statement.
// A column without a value becomes an empty string.
std::string text(const engine::SqliteStatement& statement, int column) {
    return std::string(statement.columnBlob(column).value_or(std::string_view()));
}

LexiconReadError sqliteError(const engine::SqliteConnection& db, const std::string& what) {
    return {what + ": " + db.lastError()};
}

// Zero, negative and non-finite values are refused because the result serves as a divisor.
std::optional<double> parsePositive(const std::string& value) {
    const auto parsed = base::parseWholeNumber<double>(value);
    if (!parsed || !std::isfinite(*parsed) || *parsed <= 0) return std::nullopt;
    return parsed;
}

}  // namespace

// Checks the row before changing anything, so a refused row leaves the words and syllables as they
// were. Rows of the same word collect under one key in the order they are added, and equal
// readings are not merged.
std::optional<std::string> LexiconKnowledge::addRow(std::string_view pinyin, std::string_view syllableLengths,
                                                    std::string_view word, std::int64_t weight) {
    auto syllables = engine::splitSyllables(pinyin, syllableLengths);
    if (!syllables || word.empty())
        return "row " + std::string(pinyin) + " " + std::string(word) + " has lengths that do not spell its reading";
    const auto points = codePoints(word);
    // Only one-character words contribute a syllable. A word for which codePoints gives no answer
    // contributes none, but its reading is still stored below.
    if (points && points->size() == 1 && pinyin.size() <= kLongestSyllable && !isNasalInterjection(std::string(pinyin)))
        standardSyllables_.emplace(pinyin);
    weights_[std::string(word)].push_back({std::move(*syllables), weight});
    return std::nullopt;
}

// Divides each weight by the word's total, counting negative weights as 0. Weights 90 and 10 give
// shares 0.9 and 0.1, which for a single character is just enough for ReadingInference to call the
// first one clear. The caller must keep the returned map alive as long as a ReadingInference uses
// it.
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
    auto opened = engine::SqliteConnection::openExplained(database, engine::SqliteOpenMode::readOnlySerialized);
    if (const auto* failure = std::get_if<engine::SqliteOpenFailure>(&opened))
        return LexiconReadError{"cannot open " + database.string() + ": " + failure->reason};
    // Refers into `opened`, which therefore has to stay alive while the statements below are used.
    const auto& db = std::get<engine::SqliteConnection>(opened);

    BuiltLexicon lexicon;
    auto metadata = db.prepare("SELECT value FROM metadata WHERE key='weight_divisor'");
    if (!metadata) return sqliteError(db, "cannot read the lexicon's metadata");
    std::optional<double> divisor;
    // A missing row, a failed step and an unusable value all leave the divisor empty and end in
    // the same error.
    if (metadata->step() == engine::StepResult::row) divisor = parsePositive(text(*metadata, 0));
    if (!divisor) return LexiconReadError{"the lexicon has no positive \"weight_divisor\" in its metadata"};
    lexicon.weightDivisor = *divisor;

    auto rows = db.prepare("SELECT pinyin,syllable_lengths,word,weight FROM entries ORDER BY pinyin,word");
    if (!rows) return sqliteError(db, "cannot read the lexicon's entries");
    auto step = engine::StepResult::row;
    while ((step = rows->step()) == engine::StepResult::row) {
        // The column numbers follow the order of the SELECT list. The first bad row ends the read,
        // so the caller gets a complete lexicon or an error.
        if (auto error = lexicon.knowledge.addRow(text(*rows, 0), text(*rows, 1), text(*rows, 2), rows->columnInt64(3)))
            return LexiconReadError{*error};
    }
    // The loop stops at any result other than a row. Only `done` means that all entries were read;
    // without this test an interrupted read would pass for a smaller lexicon.
    if (step != engine::StepResult::done) return sqliteError(db, "cannot read the lexicon's entries");
    return lexicon;
}

}  // namespace orvane::tools
