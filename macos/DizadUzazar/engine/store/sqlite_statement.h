// An owned SQLite prepared statement.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct sqlite3_stmt;

namespace orvane::engine {

// What one step of a statement gave.
enum class StepResult {
    row,          // a row is ready to read
    done,         // the statement ran to its end
    interrupted,  // the progress handler stopped it (the job was cancelled)
    error,        // anything else
};

// Finalizes itself. Every bound text and blob is copied by SQLite (the
// transient destructor), so callers may pass views of temporaries. Values only
// ever enter through bindings, never through the statement text.
class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Each answers false when SQLite refuses the binding.
    bool bindText(int index, std::string_view text);
    bool bindInt64(int index, std::int64_t value);
    bool bindBlob(int index, std::string_view bytes);

    StepResult step();
    void reset();
    void clearBindings();

    // Empty for NULL. A zero-length blob also reads as NULL, as SQLite gives it.
    std::optional<std::string_view> columnText(int column) const;
    std::optional<std::string_view> columnBlob(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    // The column's storage class; ask before reading it as anything else,
    // which may convert it.
    bool columnIsText(int column) const;

private:
    sqlite3_stmt* statement_;
};

}  // namespace orvane::engine
