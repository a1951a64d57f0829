// The cached initials index: every lexicon row once more, keyed by the first
// letters of its syllables.
//
// Format of "<lexicon sha256>.db" (SQLite) in the caches folder:
//
//   initials(key TEXT, pinyin TEXT, word TEXT, weight INTEGER, lengths BLOB,
//            PRIMARY KEY(key, weight DESC, pinyin, word)) WITHOUT ROWID
//     key: the first character of each syllable joined (zg for zhong + guo);
//     pinyin, word: as in the lexicon; weight: the row's weight as readEntry
//     gives it; lengths: the lexicon's syllable_lengths bytes unchanged. One
//     row per lexicon row; the key order is the order lookups ask for.
//   index_info(name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID
//     "lexicon_sha256": the digest of the lexicon the index was built from;
//     "row_count": the number of rows written to initials.
//
// Thread rules: one thread at a time (the engine queue); lookups reuse
// prepared statements.
//
// Validity: both info rows exist, the digest is the current lexicon's and
// row_count equals count(*) of initials. Anything else (an unreadable file, a
// truncated one, a stale one) is rebuilt.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/records/lexicon_row.h"
#include "macos/DizadUzazar/engine/store/key_row_cache.h"
#include "macos/DizadUzazar/engine/store/reading_set.h"
#include "macos/DizadUzazar/engine/store/sqlite_connection.h"

namespace orvane::engine {

// Why an existing index file was not accepted.
enum class InitialsIndexFault {
    openFailed,       // SQLite would not open the file read-only
    unreadable,       // the check queries failed (damaged file, missing tables)
    digestDiffers,    // built from another lexicon
    rowCountDiffers,  // fewer or more rows than were written
};

std::string_view describe(InitialsIndexFault fault);

struct InitialsIndexOpenResult;

class InitialsIndex {
public:
    // Opens read-only and checks the info rows against the lexicon's digest.
    // `knownKeys`, when given, is the key set of an index of the same
    // lexicon (from the derived cache); otherwise the keys are read.
    static InitialsIndexOpenResult openVerified(const std::filesystem::path& path, std::string_view lexiconDigest,
                                                std::optional<ReadingSet> knownKeys = std::nullopt);
    // Every key the index holds; none when they could not be read.
    const std::optional<ReadingSet>& keys() const { return keys_; }

    // Rows under `key`: `preferred` words first, then heaviest first, then by
    // reading and word; at most `limit` rows (negative: all).
    RowLoopEnd visitRows(std::string_view key, std::int64_t limit, std::span<const std::string> preferred,
                         const LexiconRowVisitor& visit, const CancellationProbe& cancelled) const;

    // Rows under `key` whose reading matches the GLOB `readingPattern` (for
    // mixed splits: every part followed by "*"), in the order of visitRows,
    // read while `wantsMore` answers true. A pattern of letters and stars is
    // matched against the key's rows read once and kept; any other pattern
    // runs as a statement.
    RowLoopEnd visitPatternRows(std::string_view key, std::string_view readingPattern,
                                std::span<const std::string> preferred, const LexiconRowVisitor& visit,
                                const RowLoopCondition& wantsMore, const CancellationProbe& cancelled) const;

    // False only when no row has `key` (a lookup under it visits nothing);
    // always true when the key set could not be read.
    bool mayHoldKey(std::string_view key) const;

    InitialsIndex(InitialsIndex&&) noexcept = default;
    // Finalizes the kept statements before the connection they belong to goes.
    InitialsIndex& operator=(InitialsIndex&& other) noexcept {
        patternStatements_.clear();
        keyRowsStatement_.reset();
        connection_ = std::move(other.connection_);
        keys_ = std::move(other.keys_);
        patternStatements_ = std::move(other.patternStatements_);
        keyRowsStatement_ = std::move(other.keyRowsStatement_);
        keyRows_ = std::move(other.keyRows_);
        return *this;
    }

    static std::string lookupSql(std::span<const std::string> preferred);
    static std::string patternLookupSql(std::span<const std::string> preferred);

    const SqliteConnection& connection() const { return connection_; }

private:
    explicit InitialsIndex(SqliteConnection connection) : connection_(std::move(connection)) {}

    // Every key the index holds. Nearly all splits of a long input join
    // initials that no word has (five and more syllables), so the set answers
    // most lookups without running a statement.
    std::optional<ReadingSet> loadKeys() const;
    // The rows under `key` in lookup order, read on the first call; null when
    // the read was cancelled (`end` says so) or failed (also at a reading or
    // word that is not TEXT).
    const KeyRowCache::Rows* keyRows(std::string_view key, const CancellationProbe& cancelled, RowLoopEnd& end) const;
    RowLoopEnd visitStatementRows(std::string_view key, std::string_view readingPattern,
                                  std::span<const std::string> preferred, const LexiconRowVisitor& visit,
                                  const RowLoopCondition& wantsMore, const CancellationProbe& cancelled) const;

    SqliteConnection connection_;
    std::optional<ReadingSet> keys_;  // none when the keys could not be read
    // Prepared pattern lookups by statement text: one split search runs
    // dozens of them, and preparing costs as much as a short scan. Reset
    // before every use; at most kMostKeptStatements, all dropped at the cap.
    static constexpr std::size_t kMostKeptStatements = 16;
    mutable std::map<std::string, SqliteStatement> patternStatements_;
    mutable std::optional<SqliteStatement> keyRowsStatement_;
    mutable KeyRowCache keyRows_;
};

struct InitialsIndexOpenResult {
    std::optional<InitialsIndex> index;       // set when the file passed its checks
    std::optional<InitialsIndexFault> fault;  // set otherwise
};

}  // namespace orvane::engine
