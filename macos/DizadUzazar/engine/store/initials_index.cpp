// Opening, checking and querying the initials index.
#include "macos/DizadUzazar/engine/store/initials_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "macos/DizadUzazar/engine/store/preference_order_sql.h"
#include "macos/DizadUzazar/engine/store/reading_glob.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"

namespace orvane::engine {
namespace {

constexpr int kFirstInitialsPreferredBinding = 4;
constexpr int kFirstPatternPreferredBinding = 3;
// Every row of a key in the order of the pattern lookup without preferred
// words: the primary key's.
constexpr const char* kKeyRowsSql =
    "SELECT pinyin,lengths,word,weight FROM initials WHERE key=?1 ORDER BY weight DESC,pinyin,word";

// Reads every row the statement gives; fails at a reading or word that is
// not TEXT. The index writes only TEXT there, and GLOB and the preferred
// words' CASE treat other values their own way, which only the lookup's own
// statement answers for.
RowLoopEnd readKeyRows(SqliteStatement& statement, KeyRowCache::Rows& rows, const CancellationProbe& cancelled) {
    for (;;) {
        if (cancelled()) return RowLoopEnd::cancelled;
        switch (statement.step()) {
            case StepResult::row: break;
            case StepResult::done: return RowLoopEnd::done;
            case StepResult::interrupted: return RowLoopEnd::cancelled;
            case StepResult::error: return RowLoopEnd::failed;
        }
        if (!statement.columnIsText(0) || !statement.columnIsText(2)) return RowLoopEnd::failed;
        rows.add(LexiconRow{statement.columnText(0), statement.columnBlob(1), statement.columnText(2),
                            statement.columnInt64(3)});
    }
}

// The rows the pattern lookup's statement would step through, in its order:
// the preferred words first (by their place in `preferred`, as its CASE
// ranks them), then the key's order. Like a statement's loop, it asks the
// probe and `wantsMore` before every row and the probe once after the last.
RowLoopEnd visitMatchingRows(const KeyRowCache::Rows& rows, const ReadingGlob& glob,
                             std::span<const std::string> preferred, const LexiconRowVisitor& visit,
                             const RowLoopCondition& wantsMore, const CancellationProbe& cancelled) {
    const auto visitInOrder = [&](auto&& rowAt, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<LexiconRow> row = rowAt(i);
            if (!row) continue;
            if (cancelled()) return RowLoopEnd::cancelled;
            if (!wantsMore()) return RowLoopEnd::done;
            visit(*row);
        }
        return cancelled() ? RowLoopEnd::cancelled : RowLoopEnd::done;
    };
    const auto matching = [&](std::size_t index) -> std::optional<LexiconRow> {
        const std::optional<std::string_view> pinyin = rows.pinyin(index);
        if (!pinyin || !glob.matches(*pinyin)) return std::nullopt;
        return rows.row(index);
    };
    if (preferred.empty()) return visitInOrder(matching, rows.size());

    const auto rankOf = [&](const LexiconRow& row) {
        if (!row.word) return preferred.size();
        const auto found = std::find(preferred.begin(), preferred.end(), *row.word);
        return static_cast<std::size_t>(found - preferred.begin());
    };
    std::vector<std::pair<std::size_t, std::size_t>> ranked;  // rank, row index
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const auto row = matching(i)) ranked.emplace_back(rankOf(*row), i);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return visitInOrder([&](std::size_t i) { return std::optional(rows.row(ranked[i].second)); }, ranked.size());
}

std::optional<std::string> infoValue(const SqliteConnection& connection, std::string_view name) {
    auto statement = connection.prepare("SELECT value FROM index_info WHERE name=?1");
    if (!statement) return std::nullopt;
    statement->bindText(1, name);
    if (statement->step() != StepResult::row) return std::nullopt;
    const auto value = statement->columnText(0);
    if (!value) return std::nullopt;
    return std::string(*value);
}

}  // namespace

std::string_view describe(InitialsIndexFault fault) {
    switch (fault) {
        case InitialsIndexFault::openFailed: return "cannot be opened";
        case InitialsIndexFault::unreadable: return "cannot be read";
        case InitialsIndexFault::digestDiffers: return "was built from another lexicon";
        case InitialsIndexFault::rowCountDiffers: return "is missing rows";
    }
    return "is unusable";
}

InitialsIndexOpenResult InitialsIndex::openVerified(const std::filesystem::path& path,
                                                      std::string_view lexiconDigest,
                                                      std::optional<ReadingSet> knownKeys) {
    auto connection = SqliteConnection::open(path, SqliteOpenMode::readOnlySerialized);
    if (!connection) return {std::nullopt, InitialsIndexFault::openFailed};
    const auto digest = infoValue(*connection, "lexicon_sha256");
    const auto rowCount = infoValue(*connection, "row_count");
    if (!digest || !rowCount) return {std::nullopt, InitialsIndexFault::unreadable};
    if (*digest != lexiconDigest) return {std::nullopt, InitialsIndexFault::digestDiffers};
    // Counting walks the whole table, which also reads every page: a damaged
    // file fails here rather than in the middle of typing.
    const std::int64_t actualRows = connection->scalar("SELECT count(*) FROM initials");
    if (actualRows < 0) return {std::nullopt, InitialsIndexFault::unreadable};
    if (std::to_string(actualRows) != *rowCount) return {std::nullopt, InitialsIndexFault::rowCountDiffers};
    // A bound GLOB pattern otherwise makes SQLite prepare the pattern lookup
    // again on every step after a new binding (to try a prefix range the
    // primary key cannot use here anyway): most of a mixed lookup's time.
    // The rows and their order are fixed by the query, not by the plan.
    sqlite3_db_config(connection->handle(), SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    // The index is built aside and renamed into place, never written where
    // it lies, so the connection can keep its shared lock until it closes.
    // Otherwise every lookup takes and drops the file lock and re-reads the
    // header to see whether its page cache still holds: half of a mixed
    // lookup's time. Only speed rides on it, so a refusal is ignored.
    (void)connection->execute("PRAGMA locking_mode=EXCLUSIVE");
    connection->readThroughMapping();
    InitialsIndex index(std::move(*connection));
    index.keys_ = knownKeys ? std::move(knownKeys) : index.loadKeys();
    return {std::move(index), std::nullopt};
}

std::optional<ReadingSet> InitialsIndex::loadKeys() const {
    auto statement = connection_.prepare("SELECT DISTINCT key FROM initials");
    if (!statement) return std::nullopt;
    ReadingSet keys;
    if (visitFirstColumnText(*statement, [&](std::string_view key) { keys.add(key); }) != RowLoopEnd::done) {
        return std::nullopt;  // every lookup asks the index, as without the set
    }
    keys.seal();
    return keys;
}

bool InitialsIndex::mayHoldKey(std::string_view key) const { return !keys_ || keys_->mayHold(key); }

std::string InitialsIndex::lookupSql(std::span<const std::string> preferred) {
    return "SELECT pinyin,lengths,word,weight FROM initials WHERE key=?1 ORDER BY " +
           preferenceOrderSQL(preferred, kFirstInitialsPreferredBinding) + "weight DESC,pinyin,word LIMIT ?2";
}

std::string InitialsIndex::patternLookupSql(std::span<const std::string> preferred) {
    return "SELECT pinyin,lengths,word,weight FROM initials WHERE key=?1 AND pinyin GLOB ?2 ORDER BY " +
           preferenceOrderSQL(preferred, kFirstPatternPreferredBinding) + "weight DESC,pinyin,word";
}

RowLoopEnd InitialsIndex::visitPatternRows(std::string_view key, std::string_view readingPattern,
                                           std::span<const std::string> preferred, const LexiconRowVisitor& visit,
                                           const RowLoopCondition& wantsMore,
                                           const CancellationProbe& cancelled) const {
    if (!mayHoldKey(key)) return cancelled() ? RowLoopEnd::cancelled : RowLoopEnd::done;
    const std::optional<ReadingGlob> glob = ReadingGlob::parse(readingPattern);
    if (!glob) return visitStatementRows(key, readingPattern, preferred, visit, wantsMore, cancelled);
    RowLoopEnd end = RowLoopEnd::done;
    const KeyRowCache::Rows* rows = keyRows(key, cancelled, end);
    if (rows == nullptr) {
        if (end == RowLoopEnd::cancelled) return end;
        return visitStatementRows(key, readingPattern, preferred, visit, wantsMore, cancelled);
    }
    return visitMatchingRows(*rows, *glob, preferred, visit, wantsMore, cancelled);
}

const KeyRowCache::Rows* InitialsIndex::keyRows(std::string_view key, const CancellationProbe& cancelled,
                                                RowLoopEnd& end) const {
    if (const KeyRowCache::Rows* known = keyRows_.find(key)) return known;
    if (!keyRowsStatement_) {
        keyRowsStatement_ = connection_.prepare(kKeyRowsSql);
        if (!keyRowsStatement_) {
            end = RowLoopEnd::failed;
            return nullptr;
        }
    }
    SqliteStatement& statement = *keyRowsStatement_;
    statement.reset();
    statement.clearBindings();
    statement.bindText(1, key);
    KeyRowCache::Rows rows;
    end = readKeyRows(statement, rows, cancelled);
    statement.reset();
    if (end != RowLoopEnd::done) return nullptr;  // a partial list would answer short later
    return &keyRows_.store(key, std::move(rows));
}

RowLoopEnd InitialsIndex::visitStatementRows(std::string_view key, std::string_view readingPattern,
                                             std::span<const std::string> preferred, const LexiconRowVisitor& visit,
                                             const RowLoopCondition& wantsMore,
                                             const CancellationProbe& cancelled) const {
    const std::string sql = patternLookupSql(preferred);
    auto kept = patternStatements_.find(sql);
    if (kept == patternStatements_.end()) {
        auto prepared = connection_.prepare(sql);
        if (!prepared) return RowLoopEnd::failed;
        if (patternStatements_.size() >= kMostKeptStatements) patternStatements_.clear();
        kept = patternStatements_.emplace(sql, std::move(*prepared)).first;
    }
    SqliteStatement& statement = kept->second;
    statement.reset();
    statement.clearBindings();
    statement.bindText(1, key);
    statement.bindText(2, readingPattern);
    int index = kFirstPatternPreferredBinding;
    for (const std::string& word : preferred) statement.bindText(index++, word);
    const RowLoopEnd end = visitLexiconRows(statement, visit, wantsMore, cancelled);
    statement.reset();  // ends the read and frees the row before the next keystroke
    return end;
}

RowLoopEnd InitialsIndex::visitRows(std::string_view key, std::int64_t limit, std::span<const std::string> preferred,
                                    const LexiconRowVisitor& visit, const CancellationProbe& cancelled) const {
    if (!mayHoldKey(key)) return cancelled() ? RowLoopEnd::cancelled : RowLoopEnd::done;
    auto statement = connection_.prepare(lookupSql(preferred));
    if (!statement) return RowLoopEnd::failed;
    statement->bindText(1, key);
    statement->bindInt64(2, limit);
    int index = kFirstInitialsPreferredBinding;
    for (const std::string& word : preferred) statement->bindText(index++, word);
    return visitLexiconRows(*statement, visit, cancelled);
}

}  // namespace orvane::engine
