// An owned SQLite connection and the cancellation hook on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "macos/DizadUzazar/engine/store/sqlite_statement.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

struct sqlite3;

namespace orvane::engine {

enum class SqliteOpenMode {
    // SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX: shipped lexicon and cached index.
    readOnlySerialized,
    // sqlite3_open's default: read-write, created when missing; index builds only.
    readWriteCreate,
};

class SqliteConnection;

struct SqliteOpenFailure {
    std::string reason;  // SQLite's message, without the path
};

// While it lives, SQLite asks the probe every 1000 virtual-machine steps and
// interrupts the running statement once it answers true. Removes the handler
// when destroyed. The probe must outlive the guard.
class ProgressHandlerGuard {
public:
    ProgressHandlerGuard(const SqliteConnection& connection, const CancellationProbe& probe);
    ~ProgressHandlerGuard();
    ProgressHandlerGuard(const ProgressHandlerGuard&) = delete;
    ProgressHandlerGuard& operator=(const ProgressHandlerGuard&) = delete;

private:
    sqlite3* connection_;
};

// Closes itself. Thread rules: opened serialized, but the engine uses each
// connection from its serial queue only.
class SqliteConnection {
public:
    // Empty when SQLite does not answer SQLITE_OK or gives no connection.
    static std::optional<SqliteConnection> open(const std::filesystem::path& path, SqliteOpenMode mode);
    // The same, saying why for a program that reports it.
    static std::variant<SqliteConnection, SqliteOpenFailure> openExplained(const std::filesystem::path& path,
                                                                            SqliteOpenMode mode);

    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    // Empty when the text does not prepare. `sql` is fixed program text; values
    // go through the statement's bind calls.
    std::optional<SqliteStatement> prepare(std::string_view sql) const;

    // sqlite3_exec of fixed program text; the error message when it fails.
    std::optional<std::string> execute(const char* sql) const;

    // The first column of the first row as an integer; -1 when the statement
    // does not prepare or gives no row.
    std::int64_t scalar(std::string_view sql) const;

    // Has SQLite read the file's pages through a memory mapping instead of
    // copying each into its page cache with a read call, for files nothing
    // writes in place while they are open (a shipped resource, or a cache
    // built aside and renamed into place). Only speed rides on it, so a
    // refusal is ignored.
    void readThroughMapping() const;

    // SQLite's own words for why the last call on this connection failed.
    std::string lastError() const;

    // Closes now rather than at destruction, for a writer that must know the
    // file is complete; false when SQLite refuses (a statement still open),
    // and then the connection stays open.
    [[nodiscard]] bool close();

    sqlite3* handle() const { return connection_; }

private:
    explicit SqliteConnection(sqlite3* connection) : connection_(connection) {}

    sqlite3* connection_;
};

}  // namespace orvane::engine
