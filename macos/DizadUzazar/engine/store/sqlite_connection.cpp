// Connection wrapper over the SQLite C API.
#include "macos/DizadUzazar/engine/store/sqlite_connection.h"

#include <utility>

#include <sqlite3.h>

namespace orvane::engine {
namespace {

// Opens, uses and closes one SQLite handle, turning result codes into optionals, booleans and
// messages. Both open paths run through openExplained, which gives the handle an owner before
// looking at the result, so a failed open is closed too. Queries go through prepare, and scalar
// builds on it, while execute runs text that gives back no rows. A guard can hang a cancellation
// probe on the handle for as long as the guard lives.
constexpr int kProgressPeriod = 1000;

// SQLite reads a nonzero return as a request to interrupt, so a true probe stops the running
// statement and step then reports `interrupted`.
int answerProbe(void* context) {
    if (context == nullptr) return 0;
    const auto& probe = *static_cast<const CancellationProbe*>(context);
    return probe() ? 1 : 0;
}

}  // namespace

// SQLite keeps one progress handler per connection, so a second guard replaces the first, and the
// end of either one clears the handler. The probe is passed by address, not copied.
ProgressHandlerGuard::ProgressHandlerGuard(const SqliteConnection& connection, const CancellationProbe& probe)
    : connection_(connection.handle()) {
    sqlite3_progress_handler(connection_, kProgressPeriod, &answerProbe,
                             const_cast<void*>(static_cast<const void*>(&probe)));
}

// The raw handle kept here must still be open at this point, so the guard has to go before the
// connection is closed.
ProgressHandlerGuard::~ProgressHandlerGuard() { sqlite3_progress_handler(connection_, 0, nullptr, nullptr); }

std::variant<SqliteConnection, SqliteOpenFailure> SqliteConnection::openExplained(const std::filesystem::path& path,
                                                                                  SqliteOpenMode mode) {
    sqlite3* handle = nullptr;
    int result = SQLITE_ERROR;
    switch (mode) {
        case SqliteOpenMode::readOnlySerialized:
            result = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
            break;
        case SqliteOpenMode::readWriteCreate:
            result = sqlite3_open(path.c_str(), &handle);
            break;
    }
    // A failed open still hands back a connection: it carries the message and must be closed.
    SqliteConnection connection(handle);
    if (handle == nullptr) return SqliteOpenFailure{"out of memory"};
    // The message is copied into the failure before `connection` goes out of scope and closes the
    // handle it came from.
    if (result != SQLITE_OK) return SqliteOpenFailure{connection.lastError()};
    return connection;
}

std::optional<SqliteConnection> SqliteConnection::open(const std::filesystem::path& path, SqliteOpenMode mode) {
    auto opened = openExplained(path, mode);
    if (auto* connection = std::get_if<SqliteConnection>(&opened)) return std::move(*connection);
    return std::nullopt;
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

// The handle held so far is closed before the other is taken. The self check keeps an object from
// closing the handle it is about to keep.
SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        (void)close();
        connection_ = std::exchange(other.connection_, nullptr);
    }
    return *this;
}

SqliteConnection::~SqliteConnection() { (void)close(); }

bool SqliteConnection::close() {
    // Statements are RAII objects that never outlive their connection's owner,
    // so a plain close suffices.
    // A refused close leaves the connection open, for a later close to finish.
    if (connection_ != nullptr && sqlite3_close(connection_) != SQLITE_OK) return false;
    connection_ = nullptr;
    return true;
}

std::string SqliteConnection::lastError() const {
    return connection_ != nullptr ? sqlite3_errmsg(connection_) : "the connection is closed";
}

std::optional<SqliteStatement> SqliteConnection::prepare(std::string_view sql) const {
    if (connection_ == nullptr) return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    const int result =
        sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    SqliteStatement owned(statement);
    // SQLite answers SQLITE_OK with a null statement for text that holds only blanks or comments,
    // so both are tested.
    if (result != SQLITE_OK || statement == nullptr) return std::nullopt;
    return owned;
}

std::optional<std::string> SqliteConnection::execute(const char* sql) const {
    char* message = nullptr;
    const int result = sqlite3_exec(connection_, sql, nullptr, nullptr, &message);
    if (result == SQLITE_OK) return std::nullopt;
    // SQLite allocated the message, so it is copied before sqlite3_free. With no message, the
    // generic text for the result code stands in.
    std::string text = message != nullptr ? message : sqlite3_errstr(result);
    sqlite3_free(message);
    return text;
}

void SqliteConnection::readThroughMapping() const {
    // A bound, not a reservation: the mapping covers the file as it is. The
    // engine's files are tens of megabytes.
    (void)execute("PRAGMA mmap_size=268435456");
}

// The statement is finalized on return, so it cannot hold up a later close.
std::int64_t SqliteConnection::scalar(std::string_view sql) const {
    auto statement = prepare(sql);
    if (!statement) return -1;
    if (statement->step() != StepResult::row) return -1;
    return statement->columnInt64(0);
}

}  // namespace orvane::engine
