// SQLite writer of the lexicon and its manifest.
#include "tools/pinyin_lexicon/lexicon_writer.h"

#include <sstream>
#include <tuple>

#include "base/atomic_file.h"
#include "base/sha256.h"
#include "macos/DizadUzazar/engine/store/sqlite_connection.h"

namespace orvane::tools {
namespace {

// Turns finished rows into an SQLite file and a small manifest that vouches for it. The rows are
// checked first, then written inside a single transaction to a temporary file next to the target.
// Once the connection is closed, that file is hashed and measured, renamed over the old database,
// and described in the manifest. The steps depend on this order: the digest must cover the final
// bytes, and the manifest must come last.
constexpr const char* kSchema =
    "PRAGMA page_size=4096;"
    "PRAGMA journal_mode=OFF;"
    "PRAGMA synchronous=OFF;"
    "BEGIN;"
    "CREATE TABLE entries(pinyin TEXT NOT NULL,syllable_lengths BLOB NOT NULL,word TEXT NOT NULL,"
    "weight INTEGER NOT NULL,PRIMARY KEY(pinyin,word)) WITHOUT ROWID;"
    "CREATE TABLE metadata(key TEXT PRIMARY KEY,value TEXT NOT NULL) WITHOUT ROWID;";

// Checks that each row's lengths add up to its reading: yinhang with {3, 4} passes because 3 + 4
// is its 7 bytes, while {3, 3} fails. Returns the first problem found, or nothing for valid rows,
// including an empty list.
std::optional<LexiconWriteError> checkRows(const std::vector<LexiconRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        std::size_t total = 0;
        bool lengthsValid = !row.syllableLengths.empty();
        for (char length : row.syllableLengths) {
            // Where char is signed, a byte of 128 or more would read as negative and distort the
            // total, so it is widened as unsigned first.
            const auto value = static_cast<unsigned char>(length);
            lengthsValid = lengthsValid && value > 0 && value < 128;
            total += value;
        }
        if (!lengthsValid || total != row.pinyin.size() || row.word.empty())
            return LexiconWriteError{"row " + std::to_string(i) + " (" + row.pinyin + " " + row.word +
                                     ") has syllable lengths that do not spell its reading"};
        // A strict comparison catches both disorder and duplicates: an equal (pinyin, word) pair
        // fails just as a smaller one does.
        if (i > 0 && std::tie(rows[i - 1].pinyin, rows[i - 1].word) >= std::tie(row.pinyin, row.word))
            return LexiconWriteError{"rows are not sorted and unique at " + row.pinyin + " " + row.word};
    }
    return std::nullopt;
}

std::optional<LexiconWriteError> sqliteError(const engine::SqliteConnection& db, const std::string& what) {
    return LexiconWriteError{what + ": " + db.lastError()};
}

std::string divisorText(double divisor) {
    std::ostringstream text;
    // The classic locale keeps the decimal point a point, so 2.5 is never stored as "2,5".
    text.imbue(std::locale::classic());
    text << divisor;
    return text.str();
}

// A failure part way returns with the transaction uncommitted and the file still on disk;
// writeLexicon removes it.
std::optional<LexiconWriteError> writeDatabase(const std::vector<LexiconRow>& rows,
                                               const std::filesystem::path& path,
                                               const LexiconWriteOptions& options) {
    auto opened = engine::SqliteConnection::openExplained(path, engine::SqliteOpenMode::readWriteCreate);
    if (const auto* failure = std::get_if<engine::SqliteOpenFailure>(&opened))
        return LexiconWriteError{"cannot create " + path.string() + ": " + failure->reason};
    auto& db = std::get<engine::SqliteConnection>(opened);
    if (db.execute(kSchema)) return sqliteError(db, "cannot create the lexicon tables");

    {
        auto insert = db.prepare("INSERT INTO entries VALUES(?1,?2,?3,?4)");
        if (!insert) return sqliteError(db, "cannot prepare the entry insert");
        for (const auto& row : rows) {
            // SQLite refuses new bindings on a statement that has been stepped but not reset, so
            // each round starts with a reset.
            insert->reset();
            if (!insert->bindText(1, row.pinyin) || !insert->bindBlob(2, row.syllableLengths) ||
                !insert->bindText(3, row.word) || !insert->bindInt64(4, row.weight) ||
                insert->step() != engine::StepResult::done)
                return sqliteError(db, "cannot insert " + row.pinyin + " " + row.word);
        }
    }  // the insert is finalized before the connection closes

    // COMMIT ends the transaction that kSchema began, so entries and metadata are committed
    // together.
    const std::string metadata = "INSERT INTO metadata VALUES('entry_count','" + std::to_string(rows.size()) +
                                 "'),('weight_divisor','" + divisorText(options.weightDivisor) + "');COMMIT;";
    if (db.execute(metadata.c_str())) return sqliteError(db, "cannot write the lexicon metadata");
    // Closing explicitly lets a failure be reported, and it must happen before the caller hashes
    // the file.
    if (!db.close()) return LexiconWriteError{"cannot close " + path.string()};
    return std::nullopt;
}

}  // namespace

std::string manifestText(const std::string& sha256Hex, std::uintmax_t size, std::size_t entryCount) {
    return "sha256=" + sha256Hex + "\nsize=" + std::to_string(size) + "\nentry_count=" + std::to_string(entryCount) +
           "\n";
}

std::optional<LexiconWriteError> writeLexicon(const std::vector<LexiconRow>& rows, const LexiconFiles& files,
                                              const LexiconWriteOptions& options) {
    if (auto error = checkRows(rows)) return error;
    // concat adds the suffix to the file name itself, so the file stays in the target's folder and
    // the rename need not cross file systems.
    const auto temporary = std::filesystem::path(files.database).concat(".building");
    std::error_code ignored;
    // A leftover from an interrupted run would already hold the tables, and CREATE TABLE would
    // fail on it.
    std::filesystem::remove(temporary, ignored);
    if (auto error = writeDatabase(rows, temporary, options)) {
        std::filesystem::remove(temporary, ignored);
        return error;
    }
    const auto digest = base::sha256HexOfFile(temporary);
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(temporary, sizeError);
    if (!digest || sizeError) {
        std::filesystem::remove(temporary, ignored);
        return LexiconWriteError{"cannot read back " + temporary.string()};
    }
    // Without a manifest the engine refuses the lexicon, so a failure between the two
    // renames leaves a clear "not built" state rather than a mismatched pair.
    std::filesystem::remove(files.manifest, ignored);
    std::error_code renameError;
    std::filesystem::rename(temporary, files.database, renameError);
    if (renameError) {
        std::filesystem::remove(temporary, ignored);
        return LexiconWriteError{"cannot move the lexicon into place: " + renameError.message()};
    }
    if (auto error = base::writeFileAtomically(files.manifest, manifestText(*digest, size, rows.size())))
        return LexiconWriteError{"cannot write " + files.manifest.string() + ": " + error->message};
    return std::nullopt;
}

}  // namespace orvane::tools
