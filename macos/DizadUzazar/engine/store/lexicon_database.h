// The shipped lexicon database, opened read-only.
//
// Format of "wanxiang_full_lexicon.db" (SQLite):
//
//   entries(pinyin TEXT, syllable_lengths BLOB, word TEXT, weight INTEGER, ...)
//     One row per reading and word. `pinyin` is the first column of the primary
//     key, so one reading carries several words and exact and prefix lookups
//     search the key. `syllable_lengths` holds one byte per syllable, each the
//     syllable's byte length in `pinyin`; the bytes add up to the reading's
//     length, none is 0, and the last is below 128 (the prefix lookup reads it
//     back as a character code through unicode(CAST(... AS TEXT))).
//   metadata(key TEXT, value TEXT)
//     The row "entry_count" holds the row count of entries.
//
// Validity: the row count of entries, metadata's entry_count and the manifest's
// entry_count agree; the four columns exist; pinyin has pk 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/records/lexicon_row.h"
#include "macos/DizadUzazar/engine/store/key_row_cache.h"
#include "macos/DizadUzazar/engine/store/sqlite_connection.h"

namespace orvane::engine {

// Which structural check of the lexicon failed.
enum class LexiconSchemaCheck {
    passed,
    rowCountDiffers,       // count(*) of entries is not the manifest's count
    metadataCountDiffers,  // metadata's entry_count is missing or different
    columnsMissing,        // one of the four columns is missing
    primaryKeyWrong,       // pinyin is not the first primary-key column
};

class LexiconDatabase {
public:
    static std::optional<LexiconDatabase> openReadOnly(const std::filesystem::path& path);

    // Runs the checks in order and stops at the first that fails.
    LexiconSchemaCheck checkSchema(std::int64_t expectedRows) const;

    // Rows of one-character words with readings of at most 6 letters: the source
    // of the syllable inventory. Columns pinyin, word, weight (no lengths).
    RowLoopEnd visitCharacterRows(const LexiconRowVisitor& visit) const;

    // sum(weight) + count(*) over entries, the lexicon's total weight; -1 when
    // the statement fails.
    std::int64_t weightSumPlusCount() const;

    // Each distinct reading once, in key order (the primary key's walk).
    RowLoopEnd visitDistinctReadings(const std::function<void(std::string_view)>& visit) const;

    // Every row, for building the initials index.
    RowLoopEnd visitAllRows(const LexiconRowVisitor& visit) const;

    // Rows whose reading is `reading`, heaviest first, ties by word.
    RowLoopEnd visitExactRows(std::string_view reading, const LexiconRowVisitor& visit,
                              const CancellationProbe& cancelled) const;

    // Rows whose reading starts with `input` and whose last syllable the input
    // ends inside; `preferred` words first, then heaviest first, then by reading
    // and word; at most `limit` rows (negative: all).
    RowLoopEnd visitPrefixRows(std::string_view input, std::int64_t limit, std::span<const std::string> preferred,
                               const LexiconRowVisitor& visit, const CancellationProbe& cancelled) const;

    // Rows of words of two or more characters and weight 100 or more whose
    // reading is one of `readings`, by reading, then as the statement reads
    // them. At most kMostBoundReadings readings per call. `visit` must not
    // call back into this database: the rows it sees are kept here.
    RowLoopEnd visitCorrectionSpanRows(std::span<const std::string> readings, const LexiconRowVisitor& visit,
                                       const CancellationProbe& cancelled) const;

    // Every distinct reading visitCorrectionSpanRows can answer with (column 0
    // only; the other columns are absent).
    RowLoopEnd visitCorrectionSpanReadings(const LexiconRowVisitor& visit, const CancellationProbe& cancelled) const;

    // Rows whose reading is one of `readings`: `preferred` words first, then
    // heaviest first, then by reading and word; at most `limit` rows.
    RowLoopEnd visitCorrectionRows(std::span<const std::string> readings, std::int64_t limit,
                                   std::span<const std::string> preferred, const LexiconRowVisitor& visit,
                                   const CancellationProbe& cancelled) const;

    // The most readings one correction statement binds.
    static constexpr std::size_t kMostBoundReadings = 800;

    // The statement texts, for query-plan checks.
    static std::string correctionSpanSql(std::size_t readingCount);
    static std::string correctionSql(std::size_t readingCount, std::span<const std::string> preferred,
                                     std::int64_t limit);
    static std::string exactLookupSql();
    static std::string prefixLookupSql(std::span<const std::string> preferred);

    const SqliteConnection& connection() const { return connection_; }

    LexiconDatabase(LexiconDatabase&&) noexcept = default;
    // Finalizes the kept statements before the connection they belong to goes.
    LexiconDatabase& operator=(LexiconDatabase&& other) noexcept {
        exactStatement_.reset();
        keptStatements_.clear();
        connection_ = std::move(other.connection_);
        exactStatement_ = std::move(other.exactStatement_);
        keptStatements_ = std::move(other.keptStatements_);
        spanRows_ = std::move(other.spanRows_);
        return *this;
    }

private:
    explicit LexiconDatabase(SqliteConnection connection) : connection_(std::move(connection)) {}

    // The prepared statement for `sql`, reset and without bindings; null when
    // it cannot be prepared. The caller resets it after its last step so no
    // read stays open between lookups.
    SqliteStatement* keptStatement(const std::string& sql) const;
    // The correction-span statement's rows for `readings`, visited as it reads them.
    RowLoopEnd visitCorrectionSpanStatement(std::span<const std::string> readings, const LexiconRowVisitor& visit,
                                            const CancellationProbe& cancelled) const;

    SqliteConnection connection_;
    // Every keystroke runs dozens of exact lookups; preparing the statement
    // once saves most of their cost. Reset after each use. Engine queue only.
    mutable std::optional<SqliteStatement> exactStatement_;
    // Prefix and correction lookups by statement text: recovery runs dozens
    // per keystroke and preparing one cost as much as its short scan. At most
    // kMostKeptStatements, all dropped at the cap: correction lookups bind
    // lists of many lengths, and a cap of 32 dropped them again and again
    // while typing. Engine queue only.
    static constexpr std::size_t kMostKeptStatements = 128;
    mutable std::map<std::string, SqliteStatement> keptStatements_;
    // The correction-span rows of each reading read so far: recovery binds
    // the edits of every new span, and many of them were edits of an earlier
    // one. The lexicon never changes once open. Engine queue only.
    mutable KeyRowCache spanRows_;
};

// Steps `statement` and hands every row (reading, lengths, word, weight in
// columns 0 to 3) to `visit`, asking `cancelled` before each step.
RowLoopEnd visitLexiconRows(SqliteStatement& statement, const LexiconRowVisitor& visit,
                            const CancellationProbe& cancelled);
// As above, ending the loop as done once `wantsMore` answers false (asked
// before each step, after the probe).
RowLoopEnd visitLexiconRows(SqliteStatement& statement, const LexiconRowVisitor& visit,
                            const RowLoopCondition& wantsMore, const CancellationProbe& cancelled);
// Steps `statement` and hands the text in column 0 of every row (none for a
// null) to `visit`.
RowLoopEnd visitFirstColumnText(SqliteStatement& statement, const std::function<void(std::string_view)>& visit);

}  // namespace orvane::engine
