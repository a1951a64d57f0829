// Opening and preparing through owning SQLite handles.
#include "tools/common/sqlite_handles.h"

namespace orvane::tools {

std::string sqliteReason(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

std::variant<SqliteDatabase, SqliteOpenFailure> openSqlite(const std::filesystem::path& path, int flags) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // A failed open still hands back a connection: it carries the message and must be closed.
    SqliteDatabase db(raw);
    if (opened != SQLITE_OK) return SqliteOpenFailure{sqliteReason(db.get())};
    return db;
}

SqliteStatement prepareSqlite(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return SqliteStatement(raw);
}

}  // namespace orvane::tools
