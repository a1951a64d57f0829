// Prepared-statement wrapper over the SQLite C API.
#include "macos/DizadUzazar/engine/store/sqlite_statement.h"

#include <utility>

#include <sqlite3.h>

namespace orvane::engine {

// Owns one prepared statement and passes binding, stepping and column reads straight to SQLite.
// The usual order is to bind, step until something other than `row` comes back, and read columns
// only while a row is current. To run the statement again, reset it first and then bind new
// values. A moved-from object holds null, which finalizing ignores.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The old statement must be finalized before its pointer is overwritten, or it would stay
        // open and make the connection refuse to close.
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

// Indexes count from 1. SQLite also refuses a binding while the statement is partway through its
// rows, until reset is called.
bool SqliteStatement::bindText(int index, std::string_view text) {
    return sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

bool SqliteStatement::bindInt64(int index, std::int64_t value) {
    return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

bool SqliteStatement::bindBlob(int index, std::string_view bytes) {
    return sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

StepResult SqliteStatement::step() {
    switch (sqlite3_step(statement_)) {
        case SQLITE_ROW: return StepResult::row;
        case SQLITE_DONE: return StepResult::done;
        case SQLITE_INTERRUPT: return StepResult::interrupted;
        default: return StepResult::error;
    }
}

// Bindings survive a reset, so a parameter that is not bound again keeps its last value unless
// clearBindings is called.
void SqliteStatement::reset() { sqlite3_reset(statement_); }

void SqliteStatement::clearBindings() { sqlite3_clear_bindings(statement_); }

// The view points into SQLite's own memory and lasts until the next step, reset or finalize, or a
// converting read of the same column. Copy it to keep it.
std::optional<std::string_view> SqliteStatement::columnText(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (text == nullptr) return std::nullopt;
    // The length is asked for after the text, because reading the text may convert the value and
    // change its byte count.
    return std::string_view(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string_view> SqliteStatement::columnBlob(int column) const {
    const void* blob = sqlite3_column_blob(statement_, column);
    if (blob == nullptr) return std::nullopt;
    return std::string_view(static_cast<const char*>(blob),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::int64_t SqliteStatement::columnInt64(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::columnDouble(int column) const { return sqlite3_column_double(statement_, column); }

bool SqliteStatement::columnIsText(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_TEXT; }

}  // namespace orvane::engine
