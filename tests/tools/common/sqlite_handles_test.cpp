/*
 * Exercises the SQLite helpers against real files in the test home: openSqlite yields either a
 * database or a failure with a reason, and prepareSqlite yields a statement or null, after which
 * sqliteReason reads the cause from the connection.
 */
#include "tools/common/sqlite_handles.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace orvane::tools {
namespace {

TEST(SqliteHandles, AFailedOpenGivesSqlitesReason) {
    // The folder "missing" is not created here, and a read-only open creates nothing, so SQLite
    // cannot open the file.
    auto opened = openSqlite(orvane::testing::testHome() / "missing" / "lexicon.db", SQLITE_OPEN_READONLY);
    const auto* failure = std::get_if<SqliteOpenFailure>(&opened);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->reason, "unable to open database file");
}

TEST(SqliteHandles, PreparesAndStepsOrSaysWhySqlDoesNotPrepare) {
    auto opened = openSqlite(orvane::testing::testHome() / "words.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(std::holds_alternative<SqliteDatabase>(opened));
    const SqliteDatabase db = std::move(std::get<SqliteDatabase>(opened));

    // Declared after db, so the statement is destroyed before the connection it belongs to.
    const SqliteStatement select = prepareSqlite(db.get(), "SELECT 41 + 1");
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(sqlite3_step(select.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(select.get(), 0), 42);

    EXPECT_EQ(prepareSqlite(db.get(), "SELECT word FROM no_such_table"), nullptr);
    // The reason belongs to the connection's latest failure, so it is read straight after the
    // failed prepare.
    EXPECT_EQ(sqliteReason(db.get()), "no such table: no_such_table");
    // SQLite's own message for a null connection, which is what a failed allocation of the handle
    // leaves.
    EXPECT_EQ(sqliteReason(nullptr), "out of memory");
}

}  // namespace
}  // namespace orvane::tools
