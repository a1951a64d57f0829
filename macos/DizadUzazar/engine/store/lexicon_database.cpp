// Verification and row queries of the read-only lexicon database.
#include "macos/DizadUzazar/engine/store/lexicon_database.h"

#include <algorithm>
#include <vector>

#include "macos/DizadUzazar/engine/store/preference_order_sql.h"

namespace orvane::engine {
namespace {

// Opens the lexicon, checks its shape and answers row queries by exact reading, prefix or list of
// candidate readings. Lookups bind a prepared statement and hand it to a shared row loop, which
// passes each row to the visitor and turns SQLite's step result into the reason the loop ended.
// Correction spans also keep their rows in memory by reading. Kept statements are shared between
// calls, so a visitor must not start another lookup on the same database. The constant is the
// first number after the prefix lookup's input, limit and upper bound.
constexpr int kFirstPreferredBinding = 4;

// Binds the preferred words to ?4, ?5, ... in order.
void bindPreferredWords(SqliteStatement& statement, std::span<const std::string> preferred) {
    int index = kFirstPreferredBinding;
    for (const std::string& word : preferred) statement.bindText(index++, word);
}

// "?,?,...,?" with `count` anonymous parameters (numbered 1 to count).
std::string placeholders(std::size_t count) {
    // Three give "?,?,?", five characters within the six reserved; zero gives an empty string.
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ",?";
    return text;
}

// Fills ?1 to ?n, matching the numbers SQLite gives the anonymous parameters, so whatever is bound
// next starts at n+1.
void bindReadings(SqliteStatement& statement, std::span<const std::string> readings) {
    int index = 1;
    for (const std::string& reading : readings) statement.bindText(index++, reading);
}

}  // namespace

// For lookups whose only bound is the statement itself: the condition is constantly true, so the
// loop ends at the last row, a cancellation or an error.
RowLoopEnd visitLexiconRows(SqliteStatement& statement, const LexiconRowVisitor& visit,
                            const CancellationProbe& cancelled) {
    return visitLexiconRows(statement, visit, [] { return true; }, cancelled);
}

RowLoopEnd visitLexiconRows(SqliteStatement& statement, const LexiconRowVisitor& visit,
                            const RowLoopCondition& wantsMore, const CancellationProbe& cancelled) {
    for (;;) {
        // Both questions come before the step, so no row is read that nobody wants. Cancellation
        // is asked first and wins when both would stop the loop.
        if (cancelled()) return RowLoopEnd::cancelled;
        if (!wantsMore()) return RowLoopEnd::done;
        switch (statement.step()) {
            case StepResult::row:
                // Columns are read by position, so every select passed to this loop must list
                // reading, syllable lengths, word and weight in that order. The row holds views
                // into the statement, which the next step invalidates; a visitor that keeps text
                // has to copy it.
                visit(LexiconRow{statement.columnText(0), statement.columnBlob(1), statement.columnText(2),
                                 statement.columnInt64(3)});
                break;
            case StepResult::done: return RowLoopEnd::done;
            case StepResult::interrupted: return RowLoopEnd::cancelled;
            case StepResult::error: return RowLoopEnd::failed;
        }
    }
}

// Takes no probe, so it stops early only when SQLite reports an interruption or an error. NULL
// values are skipped without ending the walk.
RowLoopEnd visitFirstColumnText(SqliteStatement& statement, const std::function<void(std::string_view)>& visit) {
    for (;;) {
        switch (statement.step()) {
            case StepResult::row:
                if (const auto text = statement.columnText(0)) visit(*text);
                break;
            case StepResult::done: return RowLoopEnd::done;
            case StepResult::interrupted: return RowLoopEnd::cancelled;
            case StepResult::error: return RowLoopEnd::failed;
        }
    }
}

// Gives none only when the file does not open. The contents are not looked at; that is left to
// checkSchema.
std::optional<LexiconDatabase> LexiconDatabase::openReadOnly(const std::filesystem::path& path) {
    auto connection = SqliteConnection::open(path, SqliteOpenMode::readOnlySerialized);
    if (!connection) return std::nullopt;
    // The lexicon is a shipped resource that nothing writes while the engine
    // runs, so the connection may keep its shared lock until it closes.
    // Otherwise every lookup takes and drops the file lock and re-reads the
    // header to learn whether its page cache still holds: a quarter of a
    // correction span lookup's time. Only speed rides on it, so a refusal is
    // ignored.
    (void)connection->execute("PRAGMA locking_mode=EXCLUSIVE");
    // A keystroke's lookups touch pages all over the file, and read in
    // through SQLite's small page cache each cost a system call and a copy,
    // again and again.
    connection->readThroughMapping();
    return LexiconDatabase(std::move(*connection));
}

// The checks run in order and the first that differs is reported, so a later fault stays hidden
// behind an earlier one.
LexiconSchemaCheck LexiconDatabase::checkSchema(std::int64_t expectedRows) const {
    if (connection_.scalar("SELECT count(*) FROM entries") != expectedRows) return LexiconSchemaCheck::rowCountDiffers;
    if (connection_.scalar("SELECT CAST(value AS INTEGER) FROM metadata WHERE key='entry_count'") != expectedRows) {
        return LexiconSchemaCheck::metadataCountDiffers;
    }
    // Column names are unique within a table, so the count reaches 4 only when all four exist.
    // Additional columns do not matter.
    if (connection_.scalar("SELECT count(*) FROM pragma_table_info('entries') "
                           "WHERE name IN ('pinyin','syllable_lengths','word','weight')") != 4) {
        return LexiconSchemaCheck::columnsMissing;
    }
    // pk is the column's place in the primary key, counted from 1, so a compound key passes as
    // long as the reading leads it. That lets lookups by reading or by range of readings seek
    // instead of scanning the table.
    if (connection_.scalar("SELECT count(*) FROM pragma_table_info('entries') WHERE name='pinyin' AND pk=1") != 1) {
        return LexiconSchemaCheck::primaryKeyWrong;
    }
    return LexiconSchemaCheck::passed;
}

// Has its own loop because the select leaves out the syllable lengths, which moves word and weight
// to columns 1 and 2. Visitors get a row without lengths. SQLite's length counts characters of
// TEXT, not bytes, so a one-character word matches however many bytes it takes.
RowLoopEnd LexiconDatabase::visitCharacterRows(const LexiconRowVisitor& visit) const {
    auto statement =
        connection_.prepare("SELECT pinyin,word,weight FROM entries WHERE length(word)=1 AND length(pinyin)<=6");
    if (!statement) return RowLoopEnd::failed;
    for (;;) {
        switch (statement->step()) {
            case StepResult::row:
                visit(LexiconRow{statement->columnText(0), std::nullopt, statement->columnText(1),
                                 statement->columnInt64(2)});
                break;
            case StepResult::done: return RowLoopEnd::done;
            case StepResult::interrupted: return RowLoopEnd::cancelled;
            case StepResult::error: return RowLoopEnd::failed;
        }
    }
}

// Adds one per row to the weights: rows weighing 5, 0 and 7 give 12 + 3 = 15. Over an empty table
// SQLite's sum is NULL, and so is the whole expression.
std::int64_t LexiconDatabase::weightSumPlusCount() const {
    return connection_.scalar("SELECT sum(weight)+count(*) FROM entries");
}

RowLoopEnd LexiconDatabase::visitDistinctReadings(const std::function<void(std::string_view)>& visit) const {
    auto statement = connection_.prepare("SELECT DISTINCT pinyin FROM entries");
    if (!statement) return RowLoopEnd::failed;
    return visitFirstColumnText(*statement, visit);
}

// The probe never cancels, but an interruption of the connection still ends the walk as cancelled.
// The index builder therefore accepts nothing but done.
RowLoopEnd LexiconDatabase::visitAllRows(const LexiconRowVisitor& visit) const {
    auto statement = connection_.prepare("SELECT pinyin,syllable_lengths,word,weight FROM entries");
    if (!statement) return RowLoopEnd::failed;
    return visitLexiconRows(*statement, visit, neverCancelled);
}

// The text depends only on the number of readings, so lookups of equally many share one kept
// statement.
std::string LexiconDatabase::correctionSpanSql(std::size_t readingCount) {
    return "SELECT pinyin,syllable_lengths,word,weight FROM entries WHERE pinyin IN (" + placeholders(readingCount) +
           ") AND length(word)>=2 AND weight>=100";
}

// Preferred words are numbered after the readings: with three readings the first is ?4. The limit
// is part of the text, so each different limit is a statement of its own in the kept set.
std::string LexiconDatabase::correctionSql(std::size_t readingCount, std::span<const std::string> preferred,
                                           std::int64_t limit) {
    return "SELECT pinyin,syllable_lengths,word,weight FROM entries WHERE pinyin IN (" + placeholders(readingCount) +
           ") ORDER BY " + preferenceOrderSQL(preferred, static_cast<int>(readingCount) + 1) +
           "weight DESC,pinyin,word LIMIT " + std::to_string(limit);
}

// Goes straight to SQLite without looking at the kept rows. visitCorrectionSpanRows uses it to
// fetch what it lacks, and as its fallback.
RowLoopEnd LexiconDatabase::visitCorrectionSpanStatement(std::span<const std::string> readings,
                                                         const LexiconRowVisitor& visit,
                                                         const CancellationProbe& cancelled) const {
    SqliteStatement* statement = keptStatement(correctionSpanSql(readings.size()));
    if (statement == nullptr) return RowLoopEnd::failed;
    bindReadings(*statement, readings);
    const RowLoopEnd end = visitLexiconRows(*statement, visit, cancelled);
    statement->reset();
    return end;
}

// The statement reads the readings in ascending order, each one's rows
// together: the rows of the readings not held yet are read once, kept per
// reading, and every reading's rows then come from memory in that order.
RowLoopEnd LexiconDatabase::visitCorrectionSpanRows(std::span<const std::string> readings,
                                                    const LexiconRowVisitor& visit,
                                                    const CancellationProbe& cancelled) const {
    // An empty list counts as failed, unlike in visitCorrectionRows, so callers with nothing to
    // ask must not rely on done.
    if (readings.empty() || readings.size() > kMostBoundReadings) return RowLoopEnd::failed;
    std::vector<std::string_view> ordered(readings.begin(), readings.end());
    // Sorts only when needed, and looks for neighbouring duplicates only once the order is known
    // to be right. "ni", "hao", "ni" becomes "hao", "ni": IN gives a row once however often its
    // reading is listed, and the answer from memory must do the same.
    if (!std::is_sorted(ordered.begin(), ordered.end()) ||
        std::adjacent_find(ordered.begin(), ordered.end()) != ordered.end()) {
        std::sort(ordered.begin(), ordered.end());
        ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    }
    std::vector<std::string> missing;
    for (const std::string_view reading : ordered) {
        if (spanRows_.find(reading) == nullptr) missing.emplace_back(reading);
    }

    // The keys are views into the strings of `missing`, which must not change while this map is in
    // use.
    std::map<std::string_view, KeyRowCache::Rows> fresh;
    // Makes an empty list for each reading up front, so one without rows is remembered too and not
    // queried again next time.
    for (const std::string& reading : missing) fresh[reading];
    bool grouped = true;  // every row came under one of the readings bound
    if (!missing.empty()) {
        const RowLoopEnd end = visitCorrectionSpanStatement(
            missing,
            [&](const LexiconRow& row) {
                // A row with a NULL reading, or one equal to none of the bound strings, cannot be
                // filed under a key. It only clears the flag; the remaining rows are still stepped
                // through.
                const auto rows = row.pinyin ? fresh.find(*row.pinyin) : fresh.end();
                if (rows == fresh.end()) {
                    grouped = false;
                    return;
                }
                rows->second.add(row);
            },
            cancelled);
        // Nothing has been visited or stored yet, so a cancelled or failed read leaves no partial
        // answer behind.
        if (end != RowLoopEnd::done) return end;
        // Asks for all the readings again, including those already held. The visitor has seen no
        // row so far, so none comes twice.
        if (!grouped) return visitCorrectionSpanStatement(readings, visit, cancelled);
    }

    for (const std::string_view reading : ordered) {
        const auto known = fresh.find(reading);
        // A reading not in `fresh` was found in the kept rows above, and nothing has been stored
        // since, so the pointer is not null.
        const KeyRowCache::Rows* rows = known != fresh.end() ? &known->second : spanRows_.find(reading);
        for (std::size_t i = 0; i < rows->size(); ++i) {
            if (cancelled()) return RowLoopEnd::cancelled;
            visit(rows->row(i));
        }
    }
    // Stored only after the visit, because store may empty the cache at its cap and take away held
    // rows the loop above still needed. A cancellation during that loop returns earlier, and the
    // fresh rows are read again next time.
    for (auto& [reading, rows] : fresh) spanRows_.store(reading, std::move(rows));
    return cancelled() ? RowLoopEnd::cancelled : RowLoopEnd::done;
}

// Lists the readings under which a correction span lookup can find something. Only the reading is
// filled in; lengths and word are absent and the weight is a plain 0.
RowLoopEnd LexiconDatabase::visitCorrectionSpanReadings(const LexiconRowVisitor& visit,
                                                        const CancellationProbe& cancelled) const {
    // The same condition as correctionSpanSql, so the two always agree.
    auto statement =
        connection_.prepare("SELECT DISTINCT pinyin FROM entries WHERE length(word)>=2 AND weight>=100");
    if (!statement) return RowLoopEnd::failed;
    for (;;) {
        if (cancelled()) return RowLoopEnd::cancelled;
        switch (statement->step()) {
            case StepResult::row: visit(LexiconRow{statement->columnText(0), std::nullopt, std::nullopt, 0}); break;
            case StepResult::done: return RowLoopEnd::done;
            case StepResult::interrupted: return RowLoopEnd::cancelled;
            case StepResult::error: return RowLoopEnd::failed;
        }
    }
}

RowLoopEnd LexiconDatabase::visitCorrectionRows(std::span<const std::string> readings, std::int64_t limit,
                                                std::span<const std::string> preferred,
                                                const LexiconRowVisitor& visit,
                                                const CancellationProbe& cancelled) const {
    // No readings can match no rows, so this is a complete answer and needs no statement.
    if (readings.empty()) return RowLoopEnd::done;
    SqliteStatement* statement = keptStatement(correctionSql(readings.size(), preferred, limit));
    if (statement == nullptr) return RowLoopEnd::failed;
    bindReadings(*statement, readings);
    int index = static_cast<int>(readings.size()) + 1;
    for (const std::string& word : preferred) statement->bindText(index++, word);
    const RowLoopEnd end = visitLexiconRows(*statement, visit, cancelled);
    statement->reset();
    return end;
}

std::string LexiconDatabase::exactLookupSql() {
    return "SELECT pinyin,syllable_lengths,word,weight FROM entries WHERE pinyin=?1 ORDER BY weight DESC,word";
}

// The last byte of the lengths is taken as a number. For "nihao" with a last byte of 3 the left
// side is 5 - 3 = 2: input "nih" keeps the row (2 < 3), while "ni" drops it (2 is not below 2),
// since a whole further syllable would follow.
std::string LexiconDatabase::prefixLookupSql(std::span<const std::string> preferred) {
    // The length test keeps rows whose reading without its last syllable is
    // shorter than the input, so readings that run past the syllable being
    // typed never leave SQLite.
    return "SELECT pinyin,syllable_lengths,word,weight FROM entries WHERE pinyin>=?1 AND pinyin<?3 AND "
           "length(pinyin)-unicode(CAST(substr(syllable_lengths,-1) AS TEXT))<length(?1) ORDER BY " +
           preferenceOrderSQL(preferred, kFirstPreferredBinding) + "weight DESC,pinyin,word LIMIT ?2";
}

RowLoopEnd LexiconDatabase::visitExactRows(std::string_view reading, const LexiconRowVisitor& visit,
                                           const CancellationProbe& cancelled) const {
    // Prepared on first use and held apart from the other kept statements, because its text never
    // varies and the cap should not drop it. If preparing fails, the next call tries again.
    if (!exactStatement_) exactStatement_ = connection_.prepare(exactLookupSql());
    if (!exactStatement_) return RowLoopEnd::failed;
    SqliteStatement& statement = *exactStatement_;
    statement.bindText(1, reading);
    const RowLoopEnd end = visitLexiconRows(statement, visit, cancelled);
    statement.reset();  // also after an interruption, so the next lookup starts clean
    // SQLite keeps bindings across a reset, so they are cleared separately.
    statement.clearBindings();
    return end;
}

RowLoopEnd LexiconDatabase::visitPrefixRows(std::string_view input, std::int64_t limit,
                                            std::span<const std::string> preferred, const LexiconRowVisitor& visit,
                                            const CancellationProbe& cancelled) const {
    SqliteStatement* statement = keptStatement(prefixLookupSql(preferred));
    if (statement == nullptr) return RowLoopEnd::failed;
    statement->bindText(1, input);
    // SQLite reads a negative LIMIT as no limit.
    statement->bindInt64(2, limit);
    // "{" follows "z", so ?1 <= reading < ?3 selects the lower-case readings
    // that start with the input.
    statement->bindText(3, std::string(input) + "{");
    bindPreferredWords(*statement, preferred);
    const RowLoopEnd end = visitLexiconRows(*statement, visit, cancelled);
    statement->reset();
    return end;
}

// Returns the statement for this text, reset and unbound, preparing it when it is not held; null
// when preparing fails. The pointer is good only until a later call empties the set, so callers
// finish with it before asking for another.
SqliteStatement* LexiconDatabase::keptStatement(const std::string& sql) const {
    auto kept = keptStatements_.find(sql);
    if (kept == keptStatements_.end()) {
        auto prepared = connection_.prepare(sql);
        if (!prepared) return nullptr;
        // Checked after preparing, so a text that cannot be prepared does not cost the others. The
        // set is emptied whole, which keeps no record of use but means preparing the common ones
        // again.
        if (keptStatements_.size() >= kMostKeptStatements) keptStatements_.clear();
        kept = keptStatements_.emplace(sql, std::move(*prepared)).first;
    }
    SqliteStatement& statement = kept->second;
    // SQLite refuses to bind to a statement that is still in the middle of its rows, as one is
    // after a visitor throws, so the reset comes first.
    statement.reset();
    statement.clearBindings();
    return &statement;
}

}  // namespace orvane::engine
