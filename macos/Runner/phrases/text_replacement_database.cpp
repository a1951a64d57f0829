// One read-only connection per read, closed before the answer.
#include "macos/Runner/phrases/text_replacement_database.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace orvane::host {
namespace {

// Runs one query over a read-only connection and collects the rows into a table keyed by shortcut.
// The two deleters release the SQLite handles on every return path. The statement is declared
// after the connection and so is finalized first, which matters because sqlite3_close refuses a
// connection that still has statements. A failure at any stage gives no table, which differs from
// the empty table of a database without live rows.
struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// COALESCE makes a NULL mark count as 0, so such a row is live; a plain comparison with NULL would
// drop it.
constexpr const char* kLiveReplacementsQuery =
    "SELECT ZSHORTCUT, ZPHRASE FROM ZTEXTREPLACEMENTENTRY WHERE COALESCE(ZWASDELETED, 0) = 0";

std::optional<std::string> nonEmptyColumn(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) return std::nullopt;
    // The byte count is asked for after the text, since fetching the text may convert the value
    // and change its length. The bytes are copied because SQLite's pointer does not survive the
    // next step.
    std::string value(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    if (value.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<text_replacements::ReplacementTable> readDatabaseReplacements(const std::filesystem::path& database) {
    std::error_code error;
    if (!std::filesystem::exists(database, error)) return std::nullopt;
    sqlite3* opened = nullptr;
    const int openResult = sqlite3_open_v2(database.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const Connection connection(opened);  // closes also a handle of a failed open
    if (openResult != SQLITE_OK || connection == nullptr) return std::nullopt;
    sqlite3_busy_timeout(connection.get(), static_cast<int>(kReplacementDatabaseBusyTimeout.count()));

    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connection.get(), kLiveReplacementsQuery, -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return std::nullopt;
    }
    const Statement statement(prepared);
    text_replacements::ReplacementTable table;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        auto shortcut = nonEmptyColumn(statement.get(), 0);
        auto phrase = nonEmptyColumn(statement.get(), 1);
        if (shortcut && phrase) table[std::move(*shortcut)] = std::move(*phrase);
    }
    // The loop also ends on a lock or a read error. Rows gathered until then are discarded, so a
    // partial table is never taken for the whole list.
    if (step != SQLITE_DONE) return std::nullopt;
    return table;
}

}  // namespace orvane::host
