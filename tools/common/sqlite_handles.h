// Owning handles for the SQLite connections and statements the builders open.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <sqlite3.h>

namespace orvane::tools {

struct SqliteDatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteDatabase = std::unique_ptr<sqlite3, SqliteDatabaseCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// SQLite's own words for why the last call on `db` failed; a null connection
// means SQLite could not even allocate one.
std::string sqliteReason(sqlite3* db);

struct SqliteOpenFailure {
    std::string reason;  // SQLite's message, without the path
};

// Opens `path` with `flags` (SQLITE_OPEN_*).
std::variant<SqliteDatabase, SqliteOpenFailure> openSqlite(const std::filesystem::path& path, int flags);

// The prepared statement, or null when `sql` does not prepare (sqliteReason(db) says why).
SqliteStatement prepareSqlite(sqlite3* db, std::string_view sql);

}  // namespace orvane::tools
