// SQLite writer of the lexicon and its manifest.
#include "tools/pinyin_lexicon/lexicon_writer.h"

#include <sstream>
#include <tuple>

#include <sqlite3.h>

#include "base/atomic_file.h"
#include "base/sha256.h"
#include "tools/common/sqlite_handles.h"

namespace orvane::tools {
namespace {

constexpr const char* kSchema =
    "PRAGMA page_size=4096;"
    "PRAGMA journal_mode=OFF;"
    "PRAGMA synchronous=OFF;"
    "BEGIN;"
    "CREATE TABLE entries(pinyin TEXT NOT NULL,syllable_lengths BLOB NOT NULL,word TEXT NOT NULL,"
    "weight INTEGER NOT NULL,PRIMARY KEY(pinyin,word)) WITHOUT ROWID;"
    "CREATE TABLE metadata(key TEXT PRIMARY KEY,value TEXT NOT NULL) WITHOUT ROWID;";

std::optional<LexiconWriteError> checkRows(const std::vector<LexiconRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        std::size_t total = 0;
        bool lengthsValid = !row.syllableLengths.empty();
        for (char length : row.syllableLengths) {
            const auto value = static_cast<unsigned char>(length);
            lengthsValid = lengthsValid && value > 0 && value < 128;
            total += value;
        }
        if (!lengthsValid || total != row.pinyin.size() || row.word.empty())
            return LexiconWriteError{"row " + std::to_string(i) + " (" + row.pinyin + " " + row.word +
                                     ") has syllable lengths that do not spell its reading"};
        if (i > 0 && std::tie(rows[i - 1].pinyin, rows[i - 1].word) >= std::tie(row.pinyin, row.word))
            return LexiconWriteError{"rows are not sorted and unique at " + row.pinyin + " " + row.word};
    }
    return std::nullopt;
}

std::optional<LexiconWriteError> sqliteError(sqlite3* db, const std::string& what) {
    return LexiconWriteError{what + ": " + sqliteReason(db)};
}

std::string divisorText(double divisor) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << divisor;
    return text.str();
}

std::optional<LexiconWriteError> writeDatabase(const std::vector<LexiconRow>& rows,
                                               const std::filesystem::path& path,
                                               const LexiconWriteOptions& options) {
    auto opened = openSqlite(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (const auto* failure = std::get_if<SqliteOpenFailure>(&opened))
        return LexiconWriteError{"cannot create " + path.string() + ": " + failure->reason};
    SqliteDatabase db = std::move(std::get<SqliteDatabase>(opened));
    if (sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError(db.get(), "cannot create the lexicon tables");

    SqliteStatement insert = prepareSqlite(db.get(), "INSERT INTO entries VALUES(?1,?2,?3,?4)");
    if (!insert) return sqliteError(db.get(), "cannot prepare the entry insert");
    for (const auto& row : rows) {
        sqlite3_reset(insert.get());
        sqlite3_bind_text(insert.get(), 1, row.pinyin.data(), static_cast<int>(row.pinyin.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert.get(), 2, row.syllableLengths.data(), static_cast<int>(row.syllableLengths.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 3, row.word.data(), static_cast<int>(row.word.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert.get(), 4, row.weight);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return sqliteError(db.get(), "cannot insert " + row.pinyin + " " + row.word);
    }
    insert.reset();

    const std::string metadata = "INSERT INTO metadata VALUES('entry_count','" + std::to_string(rows.size()) +
                                 "'),('weight_divisor','" + divisorText(options.weightDivisor) + "');COMMIT;";
    if (sqlite3_exec(db.get(), metadata.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError(db.get(), "cannot write the lexicon metadata");
    if (sqlite3_close(db.release()) != SQLITE_OK) return LexiconWriteError{"cannot close " + path.string()};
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
    const auto temporary = std::filesystem::path(files.database).concat(".building");
    std::error_code ignored;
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
